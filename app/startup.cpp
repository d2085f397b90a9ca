#include "app/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "frontend/intro.h"
#include "frontend/title.h"
#include "frontend/main_menu.h"
#include "frontend/app_calls.h"
#include "frontend/high_score.h"
#include "platform/core/data_folder.h"
#include "frontend/seed_entry.h"
#include "world/world_types.h"
#include "world/seed.h"
#include "world/invader.h"
#include "world/effects/up_rising.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/read_ahead.h"
#include "platform/core/sound_data.h"
#include "platform/core/stream.h"
#include "platform/instance_lock.h"
#include "shell/bitmap_font.h"
#include "shell/display.h"
#include "shell/fade.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "app/launch_timing.h"
#include "app/new_run.h"
#include "app/prototypes.h"
#include "frontend/score_server.h"
#include "world/effects/background.h"
#include "world/thief.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/particles.h"
#include "shell/render.h"
#include "world/effects/star_field.h"
#include "frontend/tree_logo.h"
#include "world/bomb_hud.h"
#include "world/chaser.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"

int32_t AnotherInstance = 0;

namespace {
// When the audio device was opened (step 2).
int32_t AudioOpenedAt = 0;
}  // namespace

const char* const kDataFileDamagedMessage = "Main datafile has been deleted or damaged.\nPlease redownload the game.";
const char* const kAnotherInstanceMessage =
    "Another instance of 'Zarnok' is already running.\nThis instance will now terminate.";

std::string ArchivePassword() { return secrets::BuiltInArchivePassword(); }

void EnsureSingleInstance() {
    if (!plat::AcquireInstanceLock(AppTitle)) {
        AnotherInstance = 1;
        FatalError(kAnotherInstanceMessage);
    }
}

namespace {

// Step 11: the loading screen with the seed's first invader.
void DrawLoadingScreen() {
    plat::Cls();
    plat::SetColor(255, 255, 255);
    TInvader::Preview(static_cast<float>(VirtualWidth / 2 - 77), static_cast<float>(VirtualHeight / 2), 1);
    if (MainFont)
        MainFont->Draw("Loading...", static_cast<float>(VirtualWidth / 2 + 24), static_cast<float>(VirtualHeight / 2 - 15),
                       1);
    plat::Flip(0);
    plat::Delay(1);
}

// Step 18: the six images of the shell, in the order they load.
struct ShellImage {
    plat::ImagePtr* image;
    const char* file;
    int cellWidth, cellHeight, cells;  // an animation strip when cells > 0
    bool centred;                      // handle in the middle, else the top-left corner
    bool precached;
};
const ShellImage kShellImages[] = {
    {&ImgCursor, "graphics/cursor.png", 32, 32, 6, true, true},
    {&ImgPresentStatic, "Graphics/presentstatic.png", 460, 46, 3, true, false},
    {&ImgGameLogo, "graphics/gamelogo.png", 0, 0, 0, true, false},
    {&ImgGameBuzz, "graphics/gamebuzz.png", 0, 0, 0, true, false},
    {&ImgFrenzyBar, "graphics/frenzybar.png", 0, 0, 0, false, true},
    {&ImgFrenzyMeter, "graphics/frenzymeter.png", 0, 0, 0, false, true},
};

void LoadShellImages() {
    for (const ShellImage& entry : kShellImages) {
        plat::ImagePtr& image = *entry.image;
        image = entry.cells > 0 ? LoadAnimImageOrDie(DataPath(entry.file), entry.cellWidth, entry.cellHeight, 0,
                                                     entry.cells, 1)
                                : LoadImageOrDie(DataPath(entry.file), 1);
        if (entry.centred)
            plat::MidHandleImage(*image);
        else
            plat::SetImageHandle(*image, 0, 0);
        if (entry.precached) PrecacheImageFrames(*image);
    }
}

// The bitmap fonts: the main font first (the seed screen writes with it),
// the others after the seed.
constexpr const char* kMainFontFile = "fonts/visitor";
constexpr const char* kTitleFontFile = "fonts/fruittwo";
constexpr const char* kPopupFontFile = "fonts/visitor";
constexpr const char* kScoreFontFile = "fonts/score";

// The menu's item alphas and its column follow every opening of the display.
void MenuDisplayOpened() {
    TMainMenu::ResetAlpha();
    TMainMenu::OffsetX = VirtualWidth / 2 - 387;
}

void WireMenuHooks() { DisplayOpenedHook = MenuDisplayOpened; }

// What start-up loads after the archive is open, in the order it loads it,
// each loader naming its own files: read, decrypted and decoded on worker
// threads while the main thread opens the window. A file a loader does not
// name here is only read later on the main thread, and the start-up test
// names it.
void StartReadAhead() {
    TBitmapFont::ReadAhead(DataPath(kMainFontFile));
    // The seed screen's sounds first, then the rest.
    for (const std::string& sound : SoundSources()) plat::ReadAheadSound(sound);
    TreeLogo::ReadAhead();
    for (const char* font : {kTitleFontFile, kPopupFontFile, kScoreFontFile}) TBitmapFont::ReadAhead(DataPath(font));
    for (const ShellImage& entry : kShellImages) ReadAheadImages({entry.file});
    // What the generation loads, then what the first run reset loads; the
    // explosion sheets follow.
    TThief::ReadAhead();
    TPlayerShip::ReadAhead();
    TBombHud::ReadAhead();
    ParticleManager::ReadAhead();
    TGlow::ReadAhead();
    TBackground::ReadAhead();
    TFlash::ReadAhead();
    TShockWave::ReadAhead();
    TPowerUp::ReadAhead();
    TSpawnEffect::ReadAhead();
    TPlayerBomb::ReadAhead();
    TExplosion::ReadAhead();
    // The chasers' shield strip, loaded by their generation.
    TChaser::ReadAhead();
}

}  // namespace

void StartupEarlySteps(plat::Backend backend) {
    // 1. The platform's modules.
    if (!plat::InitGraphics(backend)) {
        plat::Notify(
            "Zarnok could not open its window: no display was found.\n"
            "Start it from a graphical session (the DISPLAY variable must be set).",
            true);
        std::fflush(stderr);
        std::_Exit(1);
    }

    LaunchStep("1 platform modules");
    // 2. Music driver, title and the score-server locks. The single-instance
    //    lock is taken here, before the settings are read or the display
    //    opens, so that a second copy cannot disturb the first.
    SelectMusicDriver("MaxMod RtAudio");
    AudioOpenedAt = plat::MilliSecs();
    AppTitle = "Zarnok";
    plat::SetAppTitle(AppTitle);
    CreateScoreServerLocks();
    EnsureSingleInstance();

    LaunchStep("2 drivers and lock");
    // 3. The desktop and the shape of the virtual screen.
    DesktopWidth = plat::DesktopWidth();
    DesktopHeight = plat::DesktopHeight();
    Widescreen = IsWideDesktop(DesktopWidth, DesktopHeight);
    BuildDisplayModeLists();
    VirtualWidth = Widescreen == 1 ? 1280 : 1024;
    VirtualHeight = 768;

    LaunchStep("3 desktop");
    // 4. Keys of the score files; the multiplier thresholds.
    InitMultiplierThresholds();

    LaunchStep("4 thresholds");
    // 5. The archive: its password, then the size gate.
    plat::SetArchivePassword("data.big", ArchivePassword());
    if (!(plat::FileSize("data.big") > kDataFileMinimumSize)) FatalError(kDataFileDamagedMessage);

    LaunchStep("5 archive gate");
    // 6. The remaining module variables.
    ArenaWidth = Widescreen == 1 ? 1280 : 1024;
    ArenaHeight = 768;
    VirtualCursorX = static_cast<float>(VirtualWidth / 2);
    VirtualCursorY = static_cast<float>(VirtualHeight / 2);
    Score = 0;

    LaunchStep("6 variables");
    // 7. The prototypes.
    CreatePrototypes();
    LaunchStep("7 prototypes");
}

void Startup(plat::Backend backend) {
    MarkLaunchStart();
    StartupEarlySteps(backend);
    StartReadAhead();
    WireMenuHooks();

    // 8. Settings and the display. The high-score table lives beside the
    // settings: in the program's folder, or the player's own when that is
    // read-only.
    LoadSettings();
    HighscoreFile = plat::WritablePath("hiscores.dat");
    SetGraphicsMode(0, 1);

    LaunchStep("8 settings and display");
    // 9. The main font and the seed screen's sounds.
    MainFont = TBitmapFont::Create(DataPath(kMainFontFile), -1, 0);
    LoadSeedScreenSounds();

    LaunchStep("9 main font, seed sounds");
    // 10. The seed screen on the first run; the seed is applied either way.
    EnterSeed(1, 0);

    LaunchStep("10 seed");
    // The loading screen and the intro's tree are many small draws of few
    // kinds (the tree 16,000 lines): gathered into arrays they reach the
    // driver sooner, to the same picture.
    const bool batching = plat::DrawBatching();
    plat::SetDrawBatching(true);
    // 11. Loading screen.
    DrawLoadingScreen();

    LaunchStep("11 loading screen");
    // 12.
    FindLastScreenshotNumber();

    LaunchStep("12 screenshots");
    // 13. The intro's tree differs from run to run.
    plat::SeedRnd(plat::MilliSecs() + MouseX() + MouseY() / 2);
    TreeLogo::Render(0);
    plat::SetDrawBatching(batching);

    LaunchStep("13 intro tree");
    // 14-15. The core seed; from here on every draw belongs to the seed.
    ApplyCoreSeed();
    SeededStepDone("core seed");
    TInvader::Generate(1);
    SeededStepDone("TInvader.Generate(1)");

    LaunchStep("14-15 core seed, invaders");
    // 16. The glow back-buffer and the pitch table.
    BackbufferImage = tRender::Create(BackbufferRes, BackbufferRes, 2);
    tRender::Cls(0xFF000000);
    BuildPitchTable();

    LaunchStep("16 glow buffer");
    // 17. The other fonts, then every font's page uploaded.
    TitleFont = TBitmapFont::Create(DataPath(kTitleFontFile), 1, 0);
    PopupFont = TBitmapFont::Create(DataPath(kPopupFontFile), -1, 0);
    ScoreFont = TBitmapFont::Create(DataPath(kScoreFontFile), -1, 0);
    MainFont->Precache();
    PopupFont->Precache();
    ScoreFont->Precache();
    TitleFont->Precache();

    LaunchStep("17 fonts");
    // 18-20. Images, the seeded tree, the fades.
    LoadShellImages();
    TreeLogo::Render(1);
    SeededStepDone("TreeLogo.Render(1)");
    LogoFade = TFade::CreateColorFade(10, 10, 10);
    PresentsFade = TFade::CreateColorFade(10, 10, 10);
    TitleFade = TFade::CreateColorFade(10, 10, 10);
    SpareFade = TFade::CreateColorFade(10, 10, 10);

    LaunchStep("18-20 images, tree, fades");
    // 21. Sounds and music.
    LoadRemainingSounds();
    AllocateMusicChannels();
    MusicPlayerProto = std::make_shared<TMusicPlayer>();
    TMusicPlayer::Init();
    plat::SetBlend(plat::BLEND_ALPHA);

    LaunchStep("21 sounds and music");
    // 22-23. Generation, then the backdrop style; a seed change runs the same.
    GenerateSeededWorld(1);

    LaunchStep("22-23 generation");
    // 24. A missing player id (from the system's random source, no draw).
    if (UniqueId.empty()) UniqueId = GenerateUniqueId();

    LaunchStep("24 player id");
    // 25-26. Seed values, the run reset, the menu.
    DeriveSeedValues();
    ResetGame(0);
    TUpRising::WarmUp();
    TMainMenu::UpdateOptionStates();
    // The audio stream gets 75 ms from its opening to settle before the
    // intro's clock starts; the start-up work since then counts towards it.
    plat::Delay(std::max(0, 75 - (plat::MilliSecs() - AudioOpenedAt)));
    plat::SetBlend(plat::BLEND_ALPHA);
    StartLogoFade();
    plat::EndReadAhead();

    LaunchStep("25-26 reset, warm-up, menu");
    // 27. The main loop begins in the intro.
    GameState = STATE_INTRO;
}
