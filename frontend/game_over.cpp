#include "frontend/game_over.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frontend/high_score.h"
#include "frontend/hud.h"
#include "world/seed.h"
#include "platform/core/clock.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/loop_report.h"
#include "shell/game_state.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "shell/virtual_screen.h"
#include "shell/keys.h"
#include "world/director.h"

float GameOverFade = 0.0f;
uint8_t GameOverInputFlushed = 0;
std::string RunStats;
uint8_t NameEntryActive = 0;
uint8_t RetryControlHeld = 0;
void (*RetryRunHook)() = nullptr;

namespace {

constexpr int32_t kFadeStepMs = 15;
constexpr float kRetryFade = 0.55f;
constexpr float kTypingFade = 0.1f;
// The name field takes characters while the name is at most this long.
constexpr int kNameFieldLength = 20;
constexpr int32_t kNameMaxLength = 21;
constexpr const char* kAnonymous = "ANONYMOUS PLAYER";

// A press of the bomb control since the retry's last look: a key or a
// mouse button by its hits, a joystick control by being held now and not
// at the last look. The retry looks every frame, also while its gate is
// shut, so that a press made before the gate opened (the bomb pressed as
// the ship died) is spent there and only one made after it starts a run.
bool RetryControlPressed() {
    const int32_t code = Bindings[kBindShootBomb];
    if (code >= kControlFirstKey && code < kControlAxisNegative) return KeyHit(code) != 0;
    if (code >= 1 && code <= 3) return MouseHit(code) != 0;
    if (code >= kControlAxisNegative) {
        const bool held = JoyControlDown(code, 0) != 0;
        const bool pressed = held && RetryControlHeld == 0;
        RetryControlHeld = held ? 1 : 0;
        return pressed;
    }
    return false;
}

void StartRetry() {
    if (!RetryRunHook) return;
    RetryRunHook();
    if (Player) Player->Alive = 1;
    GameState = STATE_GET_READY;
    PlaySfx(SndGameStart, static_cast<float>(ArenaWidth / 2), static_cast<float>(ArenaHeight / 2), 0, 0, 0);
}

// The 15-ms step of the game-over fade; the first one flushes every input
// device, so nothing pressed while dying counts on the screens after it.
void StepGameOverFade(int32_t now) {
    if (now - HudUpdateTime < kFadeStepMs) return;
    if (GameOverFade < 1.0f) GameOverFade = Lerp(GameOverFade, 1.0f, 0.02f);
    if (GameOverInputFlushed == 0) {
        FlushMouse();
        FlushKeys();
        if (JoyCount() > 0) FlushJoy();
        GameOverInputFlushed = 1;
    }
    HudUpdateTime = now;
}

void DrawNameEntry() {
    if (NameEntryActive == 0) FlushKeys();
    SetVirtualScreenOrigin(0.0f, 0.0f);
    RunStats = BuildRunStats();
    NameEntryActive = 1;

    plat::SetScale(1.0f, 1.0f);
    plat::SetRotation(0.0f);
    DimScreen(GameOverFade / 2.0f);
    plat::SetAlpha(GameOverFade);
    const float x = static_cast<float>(VirtualWidth / 2);
    const float y = static_cast<float>(VirtualHeight / 2);
    const int32_t score = static_cast<int32_t>(std::min<int64_t>(Score, INT32_MAX));
    DrawTextCentered("New Highscore: " + FormatScore(score, 0) + "!", x, y + 115.0f);
    SetGameColor(195, 195, 195);
    DrawTextCentered("Enter your name, network defender:", x, y + 145.0f);
    DrawTextCentered(KillLine(), x, y + 240.0f);
    DrawTextCentered(KillerLine(), x, y + 270.0f);
    SetGameColor(255, 255, 255);
    if (GameOverFade > kTypingFade) {
        TypeText(x, y + 190.0f, PlayerName, kNameFieldLength);
        // Whole-program tests type the name a key at a time and wait for it.
        static std::string reported;
        if (PlayerName != reported) {
            reported = PlayerName;
            ReportTestLine("name: " + PlayerName);
        }
    }
}

std::string TrimSpaces(const std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos) return std::string();
    const size_t first = text.find_first_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Enter accepts the typed name and records the run; only the entry after a
// run takes it, not the score screens opened from the menu.
void AcceptName(bool qualifies) {
    FlushMouse();
    FlushKeys();
    FlushJoy();
    PlayerName = SanitizeName(TrimSpaces(PlayerName), kNameMaxLength, 0);
    if (PlayerName.empty()) PlayerName = kAnonymous;
    if (qualifies) RecordHighScore();
    NameEntryActive = 0;
    GameState = STATE_SUMMARY;
    Score = 0;
    FlushKeys();
}

// A checksum of the run's figures, for the integrity fields.
std::string FiguresCheck(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    static const char* digits = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = digits[h & 15u];
    return out;
}

}  // namespace

std::string BuildRunStats() {
    const int32_t playMs = static_cast<int32_t>(DeathTime - RunStartTime);
    std::string killer = KilledBy;
    for (char& c : killer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string fields[] = {
        std::to_string(InvincibleTime),       // 1
        std::to_string(BombsUsed),            // 2
        std::to_string(BombsCollected),       // 3
        std::to_string(DeathCannonLevel),     // 4
        std::to_string(CannonsCollected),     // 5
        std::to_string(FrenziesTriggered),    // 6
        std::to_string(Kills),                // 7
        std::to_string(DeathLevel),           // 8
        std::to_string(Multiplier),           // 9
        "586",                                // 10
        std::to_string(Score),                // 11: the run's score
        std::to_string(AverageTickRate),      // 12
        std::to_string(FrenzyPointsEarned),   // 13
        std::to_string(HitsTaken),            // 14
        killer,                               // 15
        std::to_string(playMs),               // 16: play time in ms
        std::to_string(TickCount),            // 17: logic ticks of the run
        std::to_string(Level),                // 18: level at the end
        std::to_string(SeedChecksum(RandomSeed)),  // 19: the seed it was played with
    };
    std::string text;
    for (const std::string& field : fields) text += field + "/";
    // 20: a check over everything before it, always 8 characters, so the
    // difficulty that follows is found within the text's last 13.
    text += FiguresCheck(text) + "/";
    text += FormatDecimal(SeedDifficulty, 1) + "/";  // 21
    text += std::to_string(ColorMode % 10) + "/";     // 22: one digit
    text += "WIN";                                    // 23
    return text;
}

void RecordHighScore() {
    if (!Highscore) return;
    const int32_t playTime = static_cast<int32_t>(std::trunc((DeathTime - RunStartTime) / 1000.0f));
    Highscore->Add(Score, PlayerName, RandomSeed, playTime, RunStats);
    Highscore->Save(HighscoreFile);
}

void UpdateGameOver() {
    if (Player && Player->Alive == 0) {
        if (ScoreScreen != 3 && ScoreScreen != 4 && ScoreScreen != 5) TMusicPlayer::Request("gameover");
        StepGameOverFade(plat::MilliSecs());
        // Never in the name entry, whose keys are the player's name.
        if (GameState != STATE_SCORES && RetryControlPressed() && Player->Dying == 0 &&
            GameOverFade > kRetryFade) {
            StartRetry();
            if (GameState == STATE_GET_READY) return;
        }
    }

    const bool qualifies = ScoreScreen == 0 && Highscore && Highscore->IsHighScore(Score) != 0;
    if (qualifies) {
        GameState = STATE_SCORES;
        DrawNameEntry();
    } else {
        NameEntryActive = 0;
    }

    if (GameState == STATE_SCORES && ScoreScreen == 0 && KeyHit(kKeyEnter)) AcceptName(qualifies);
}

