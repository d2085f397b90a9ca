// Asset loading that stops the program when an asset is missing, and the
// fatal-error exit itself.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/sound_data.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"

// "zip::data.big//" + name: the stream name of an archive entry.
std::string DataPath(const std::string& name);

plat::ImagePtr LoadImageOrDie(const std::string& source, int flags);
plat::ImagePtr LoadImageOrDie(const plat::PixmapPtr& source, int flags);
plat::ImagePtr LoadAnimImageOrDie(const std::string& source, int cellWidth, int cellHeight, int firstCell,
                                  int cellCount, int flags);
plat::ImagePtr LoadAnimImageOrDie(const plat::PixmapPtr& source, int cellWidth, int cellHeight, int firstCell,
                                  int cellCount, int flags);
plat::SoundSamplePtr LoadSoundOrDie(const std::string& source, int flags);
plat::BankPtr LoadBankOrDie(const std::string& source);

// Shows the message in a serious notice and ends the program at once,
// without saving anything.
[[noreturn]] void FatalError(const std::string& message);

// Ends the program at once, without a notice and without saving anything
// (the player chose to leave where nothing may be kept). A test handler, when
// given, runs instead and must not return.
[[noreturn]] void EndWithoutSaving(const std::function<void()>& testHandler = nullptr);

// Tests replace the ending: the handler runs instead of the notice and exit,
// and must not return (a test handler throws).
using FatalErrorHandler = std::function<void(const std::string&)>;
void SetFatalErrorHandler(FatalErrorHandler handler);

// Uploads every frame of an image before its first draw.
int PrecacheImageFrames(plat::Image& image);

// Queues archive images (names as DataPath takes them) to be read and
// decoded on the read-ahead workers; the loader of the same name takes the
// result. Each type that start-up loads names its files once, for its loader
// and for this.
void ReadAheadImages(std::initializer_list<const char*> names);

// The failure texts of the loaders, naming the asset by its path (the stream
// kinds in front removed: data.big//sounds/menu_no.wav). When the asset's
// archive does not open with its password, each gives ArchivePasswordMessage.
std::string ImageFailedMessage(const std::string& source);
std::string SoundFailedMessage(const std::string& source);
std::string BankFailedMessage(const std::string& source);
std::string DataFailedMessage(const std::string& source);  // "Error loading data: " + path
// The text for an archive whose password does not open it.
std::string ArchivePasswordMessage(const std::string& archive);


// Images that both the world and the screens draw: the mouse cursor (six
// styles in one strip), the frenzy meter and its bar.
extern plat::ImagePtr ImgCursor, ImgFrenzyBar, ImgFrenzyMeter;
// The cycling tint of the mouse cursor (cursor types 7 to 12); the help
// pages cycle it, the ship's aim cursor is drawn in it.
extern float CursorTintRed, CursorTintGreen, CursorTintBlue;
