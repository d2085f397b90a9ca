/*
 * Loads game assets through the platform layer and ends the program when a load gives null, so a
 * caller can use the result of an OrDie function without testing it. A failure goes from the
 * loader to a message builder, which first asks whether the asset's archive refuses its password,
 * and from there to FatalError. A handler set beforehand takes the place of the notice and the
 * exit.
 */
#include "shell/loaders.h"

#include "platform/core/read_ahead.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A static inside the function is built on first use, so a handler can be set even while other
// static objects are still being initialised.
FatalErrorHandler& Handler() {
    static FatalErrorHandler handler;
    return handler;
}

// A load from an archive its password does not open fails for every asset
// alike: the text then says so instead of naming the first asset that tried.
std::string FailedMessage(const char* what, const std::string& source) {
    const std::string archive = plat::ArchiveRefusingPassword(source);
    if (!archive.empty()) return ArchivePasswordMessage(archive);
    return std::string("The following ") + what + " failed to load: ''" + plat::StreamPath(source) +
           "''.  Please reinstall the game.";
}

}  // namespace

std::string DataPath(const std::string& name) { return "zip::data.big//" + name; }

std::string ImageFailedMessage(const std::string& source) { return FailedMessage("image", source); }
std::string SoundFailedMessage(const std::string& source) { return FailedMessage("sound", source); }
std::string BankFailedMessage(const std::string& source) { return FailedMessage("bank", source); }
// Repeats the password test of FailedMessage because its own wording has no asset kind and no
// reinstall advice.
std::string DataFailedMessage(const std::string& source) {
    const std::string archive = plat::ArchiveRefusingPassword(source);
    if (!archive.empty()) return ArchivePasswordMessage(archive);
    return "Error loading data: " + plat::StreamPath(source);
}
std::string ArchivePasswordMessage(const std::string& archive) {
    return "The archive ''" + plat::StreamPath(archive) +
           "'' cannot be opened with its password.  Check DATA_PASSWORD in settings.ini or reinstall the game.";
}

void SetFatalErrorHandler(FatalErrorHandler handler) { Handler() = std::move(handler); }

// A test handler leaves by throwing, which skips the rest. _Exit runs no static destructors and no
// atexit functions, so stderr is flushed by hand first.
void FatalError(const std::string& message) {
    if (Handler()) {
        Handler()(message);
        std::abort();  // a test handler must not return
    }
    plat::ShowMouse();
    plat::CloseGraphics();
    plat::Notify(message, true);
    std::fflush(stderr);
    std::_Exit(1);
}

// Ends with status 0 where FatalError gives 1. The handler is a parameter here; the one set by
// SetFatalErrorHandler is not consulted.
void EndWithoutSaving(const std::function<void()>& testHandler) {
    if (testHandler) {
        testHandler();
        std::abort();  // a test handler must not return
    }
    plat::ShowMouse();
    plat::ShutdownGraphics();
    std::fflush(stderr);
    std::_Exit(0);
}

plat::ImagePtr LoadImageOrDie(const std::string& source, int flags) {
    plat::ImagePtr image = plat::LoadImage(source, flags);
    if (!image) FatalError(ImageFailedMessage(source));
    return image;
}

// A null pixmap counts as a failed load and does not reach plat::LoadImage.
plat::ImagePtr LoadImageOrDie(const plat::PixmapPtr& source, int flags) {
    plat::ImagePtr image = source ? plat::LoadImage(source, flags) : nullptr;
    if (!image) FatalError(ImageFailedMessage(""));
    return image;
}

plat::ImagePtr LoadAnimImageOrDie(const std::string& source, int cellWidth, int cellHeight, int firstCell,
                                  int cellCount, int flags) {
    plat::ImagePtr image = plat::LoadAnimImage(source, cellWidth, cellHeight, firstCell, cellCount, flags);
    if (!image) FatalError(ImageFailedMessage(source));
    return image;
}

plat::ImagePtr LoadAnimImageOrDie(const plat::PixmapPtr& source, int cellWidth, int cellHeight, int firstCell,
                                  int cellCount, int flags) {
    plat::ImagePtr image =
        source ? plat::LoadAnimImage(source, cellWidth, cellHeight, firstCell, cellCount, flags) : nullptr;
    if (!image) FatalError(ImageFailedMessage(""));
    return image;
}

plat::SoundSamplePtr LoadSoundOrDie(const std::string& source, int flags) {
    plat::SoundSamplePtr sound = plat::LoadSound(source, flags);
    if (!sound) FatalError(SoundFailedMessage(source));
    return sound;
}

plat::BankPtr LoadBankOrDie(const std::string& source) {
    plat::BankPtr bank = plat::LoadBank(source);
    if (!bank) FatalError(BankFailedMessage(source));
    return bank;
}

// Prepares frames 0 to FrameCount() - 1; the result is always 0 and tells nothing about the
// outcome.
int PrecacheImageFrames(plat::Image& image) {
    for (int frame = 0; frame < image.FrameCount(); ++frame) plat::PrepareImageFrame(image, frame);
    return 0;
}

// Null until loaded, so ReCacheAll tests each one before uploading it.
plat::ImagePtr ImgCursor, ImgFrenzyBar, ImgFrenzyMeter;
float CursorTintRed = 250.0f;
float CursorTintGreen = 20.0f;
float CursorTintBlue = 20.0f;

void ReadAheadImages(std::initializer_list<const char*> names) {
    for (const char* name : names) plat::ReadAheadPixmap(DataPath(name));
}
