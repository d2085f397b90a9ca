#include "app/prototypes.h"

#include "app/hotkeys.h"
#include "app/main_loop.h"
#include "app/new_run.h"
#include "frontend/http_post.h"
#include "frontend/app_calls.h"
#include "frontend/game_over.h"
#include "shell/input.h"

std::unique_ptr<TFixedRateLogic> FixedRateLogicProto;
std::shared_ptr<TShot> ShotProto;
std::shared_ptr<TPlayerBomb> PlayerBombProto;
std::shared_ptr<TInvader> InvaderProto;
std::shared_ptr<TSpinner> SpinnerProto;
std::shared_ptr<TSnake> SnakeProto;
std::shared_ptr<TChaser> ChaserProto;
std::shared_ptr<TMineLayer> MineLayerProto;
std::shared_ptr<TMine> MineProto;
std::shared_ptr<TAsteroid> AsteroidProto;
std::shared_ptr<TBoid> BoidProto;
std::shared_ptr<TThief> ThiefProto;
std::shared_ptr<TDataProbe> DataProbeProto;
std::shared_ptr<TPestilence> PestilenceProto;
std::shared_ptr<TPestilenceNode> PestilenceNodeProto;
std::shared_ptr<TPestilentInvader> PestilentInvaderProto;
std::shared_ptr<TPowerUp> PowerUpProto;
std::shared_ptr<TScoreRegister> ScoreRegisterProto;
std::shared_ptr<TBombHud> BombHudProto;
std::shared_ptr<TThrust> ThrustProto;
std::shared_ptr<TShotGhost> ShotGhostProto;
std::shared_ptr<TFlash> FlashProto;
std::shared_ptr<TExplosion> ExplosionProto;
std::shared_ptr<TShockWave> ShockWaveProto;
std::shared_ptr<TLightning> LightningProto;
std::shared_ptr<TGlow> GlowProto;
std::shared_ptr<TSpawnEffect> SpawnEffectProto;
std::shared_ptr<TSpawnQueue> SpawnQueueProto;
std::shared_ptr<TMotionBlur> MotionBlurProto;
std::shared_ptr<TBackground> BackgroundProto;
std::shared_ptr<TBoxedIn> BoxedInProto;
std::shared_ptr<TSquared> SquaredProto;
std::shared_ptr<TUpRising> UpRisingProto;
std::shared_ptr<TGridHit> GridHitProto;
std::shared_ptr<TMainMenu> MainMenuProto;
std::shared_ptr<TScoreServer> ScoreServerProto;

const char* const kClientVersion = "127";
const char* const kScoreScript = "/pes_scores/_hgh.php";

// There is no public score service: the default is this machine.
std::string ScoreServiceHost() { return "127.0.0.1"; }

int ScoreServicePort() { return 80; }

namespace {

// The input names and the menu texts, made in the middle of generation.
void SetUpScreenTexts() {
    LoadInputNames();
    TMainMenu::Init();
}

// What the screens and the world ask of the top of the program.
void ConnectAppCalls() {
    appcalls::HandleAppEvents = &HandleAppEvents;
    appcalls::ResetGame = &ResetGame;
    appcalls::ReSeedWorld = &ReSeedWorld;
    appcalls::RunWaitingFrame = &RunWaitingFrame;
    appcalls::CheckRetryKey = &CheckRetryKey;
    ScreenTextsSetUp = &SetUpScreenTexts;
    OnlineScoresHook = [](int32_t monthly) { TScoreServer::RequestExchange(static_cast<uint8_t>(monthly)); };
    ScoreWorkerBusyHook = &TScoreServer::WorkerRunning;
    RetryRunHook = [] {
        ClearGameObjects(0);
        ResetGame(1);
    };
}

}  // namespace

void CreatePrototypes() {
    ConnectAppCalls();
    FixedRateLogicProto = std::make_unique<TFixedRateLogic>();
    FixedRateLogic = FixedRateLogicProto.get();
    FixedRateLogic->Create();
    CreateWorldPrototypes();
    ShotProto = std::make_shared<TShot>();
    PlayerBombProto = std::make_shared<TPlayerBomb>();
    InvaderProto = std::make_shared<TInvader>();
    SpinnerProto = std::make_shared<TSpinner>();
    SnakeProto = std::make_shared<TSnake>();
    ChaserProto = std::make_shared<TChaser>();
    MineLayerProto = std::make_shared<TMineLayer>();
    MineProto = std::make_shared<TMine>();
    AsteroidProto = std::make_shared<TAsteroid>();
    BoidProto = std::make_shared<TBoid>();
    ThiefProto = std::make_shared<TThief>();
    DataProbeProto = std::make_shared<TDataProbe>();
    PestilenceProto = std::make_shared<TPestilence>();
    PestilenceNodeProto = std::make_shared<TPestilenceNode>();
    PestilentInvaderProto = std::make_shared<TPestilentInvader>();
    PowerUpProto = std::make_shared<TPowerUp>();
    Highscore = std::make_shared<THighscore>();
    ScoreRegisterProto = std::make_shared<TScoreRegister>();
    BombHudProto = std::make_shared<TBombHud>();
    ThrustProto = std::make_shared<TThrust>();
    ShotGhostProto = std::make_shared<TShotGhost>();
    FlashProto = std::make_shared<TFlash>();
    ExplosionProto = std::make_shared<TExplosion>();
    ShockWaveProto = std::make_shared<TShockWave>();
    LightningProto = std::make_shared<TLightning>();
    GlowProto = std::make_shared<TGlow>();
    SpawnEffectProto = std::make_shared<TSpawnEffect>();
    SpawnQueueProto = std::make_shared<TSpawnQueue>();
    MotionBlurProto = std::make_shared<TMotionBlur>();
    BackgroundProto = std::make_shared<TBackground>();
    BoxedInProto = std::make_shared<TBoxedIn>();
    SquaredProto = std::make_shared<TSquared>();
    UpRisingProto = std::make_shared<TUpRising>();
    GridHitProto = std::make_shared<TGridHit>();
    MainMenuProto = std::make_shared<TMainMenu>();
    InitHttpPostModule();
    OnlineHighScore = TOnlineHighScore::InitHighScore(kClientVersion, ScoreServiceHost(), kScoreScript, ScoreServicePort());
    ScoreServerProto = std::make_shared<TScoreServer>();
}

void ReleasePrototypes() {
    ScoreServerProto.reset();
    OnlineHighScore.reset();
    MainMenuProto.reset();
    GridHitProto.reset();
    UpRisingProto.reset();
    SquaredProto.reset();
    BoxedInProto.reset();
    BackgroundProto.reset();
    MotionBlurProto.reset();
    SpawnQueueProto.reset();
    SpawnEffectProto.reset();
    GlowProto.reset();
    LightningProto.reset();
    ShockWaveProto.reset();
    ExplosionProto.reset();
    FlashProto.reset();
    ShotGhostProto.reset();
    ThrustProto.reset();
    BombHudProto.reset();
    ScoreRegisterProto.reset();
    Highscore.reset();
    PowerUpProto.reset();
    PestilentInvaderProto.reset();
    PestilenceNodeProto.reset();
    PestilenceProto.reset();
    DataProbeProto.reset();
    ThiefProto.reset();
    BoidProto.reset();
    AsteroidProto.reset();
    MineProto.reset();
    MineLayerProto.reset();
    ChaserProto.reset();
    SnakeProto.reset();
    SpinnerProto.reset();
    InvaderProto.reset();
    PlayerBombProto.reset();
    ShotProto.reset();
    ReleaseWorldPrototypes();
    FixedRateLogic = nullptr;
    FixedRateLogicProto.reset();
}
