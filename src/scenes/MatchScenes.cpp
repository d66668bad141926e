// The match scenes: "SingleShoot" (the single-player series), "AI" (the versus
// shootout) and "Duel". Each is the shared match set dressed with the chosen
// stadium and ball, fifteen level objects (or the duel's driver), and the
// screen's interface: score, turn markers, pause, and the end panels. Layout in
// canvas units of the 1280x720 reference (720x1280 when the screen is portrait).
#include "scenes/MatchScenes.h"

#include <algorithm>
#include <functional>
#include <string>

#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/ShootAI.h"
#include "game/match/DemoGoalKeeper.h"
#include "game/match/MatchRules.h"
#include "game/match/MatchScreen.h"
#include "game/match/SimpleMatchLogic.h"
#include "game/progress/Progress.h"
#include "game/wall/Wall.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"
#include "scenes/Levels.h"
#include "scenes/MatchSet.h"
#include "scenes/Scenes.h"
#include "scenes/Stadiums.h"

namespace scenes {
namespace {

using namespace tc::ui;

const glm::vec4 kGold = hexColor(0xFFC83DFF);
const glm::vec4 kGoalGreen = hexColor(0x34C759FF);
const glm::vec4 kMissRed = hexColor(0xFF453AFF);
const glm::vec4 kDim = hexColor(0x0A0F18A6);
const glm::vec4 kHudBack = hexColor(0x111827C0);
const glm::vec4 kSecondary = hexColor(0x4A5568FF);
// Markers repeat every 38 + 8 = 46 units; the strip's width and each marker's offset both derive
// from this pair.
constexpr float kMarker = 38, kMarkerGap = 8;

constexpr const char* kStadiumNames[] = {"ground", "street", "beach"};  // by progress::Stadium

// Shows the keeper's hint while the player keeps goal.
class KeeperHint : public tc::Component {
 public:
  tc::Ref<tc::GameObject> hint;
  // May stay empty: the versus screen sets no cover, and the test in update() then counts it as
  // not shown.
  tc::Ref<tc::GameObject> cover;  // a panel that hides it while shown

 protected:
  // Polls each frame, but calls setActive only when the state has to change. The component must
  // sit on an object other than the hint: once hidden, the hint could not bring itself back from
  // its own update.
  void update() override {
    // Not under a panel: a frozen game or a finished duel has no kick to keep.
    const bool playerKeeps = GoalKeeperHorizontalFly::share && !GoalKeeperHorizontalFly::share->IsAIControl() &&
                             tc::Time::timeScale() > 0 && !(cover && cover->activeSelf());
    if (hint && hint->activeSelf() != playerKeeps) hint->setActive(playerKeeps);
  }
};

// Creates the canvas on construction and then serves as a kit of builders for it. Each scene
// function makes one as a local, while the elements belong to the scene and live on, so a button's
// callback must not capture the Hud itself.
struct Hud {
  Theme theme;
  Canvas* canvas = nullptr;
  tc::GameObject* root = nullptr;

  Hud() {
    canvas = createCanvas("MainCanvas", 10);
    root = &canvas->gameObject();
  }

  // The string is also used as the object's name, with "Text" standing in for an empty one.
  // Callers that start with a placeholder such as "0" rename the object afterwards.
  Text* text(tc::GameObject* parent, const std::string& s, float size, glm::vec4 color,
             TextAnchor align = TextAnchor::MiddleCenter, bool bold = false) const {
    Text* t = createText(s.empty() ? "Text" : s, parent, s, size, color, align);
    t->bold = bold;
    return t;
  }

  // A dark rounded box at the top-left, `row` rows down: a caption and a count.
  Text* scoreBox(tc::GameObject* parent, const std::string& caption, int row) const {
    // Rows are 62 units apart: a box 54 high plus a gap of 8. Row 0 starts at y -20 and row 1 at
    // -82; markers() uses the same step so that its strips stay level with the boxes.
    Image* box = createPanel(caption + " Score", parent, theme, kHudBack);
    box->rectTransform()->place({0, 1}, {24, -20 - row * 62.0f}, {190, 54});
    Text* c = text(&box->gameObject(), caption, 17, theme.mutedTextColor, TextAnchor::MiddleLeft, true);
    c->rectTransform()->stretch(18, 0, 60, 0);
    Text* n = text(&box->gameObject(), "0", 32, glm::vec4(1), TextAnchor::MiddleRight, true);
    n->rectTransform()->stretch(0, 0, 18, 0);
    // Without this the object would carry its first content, "0", as its name, the same for each
    // score box.
    n->gameObject().setName(caption + " Count");
    return n;
  }

  // A row of `count` markers right of a score box; each holds a hidden miss mark
  // (child 0) and goal mark (child 1). `rightToLeft`: index 0 is the rightmost.
  std::vector<tc::Ref<tc::GameObject>> markers(tc::GameObject* parent, const std::string& name, int count, int row,
                                               bool rightToLeft) const {
    std::vector<tc::Ref<tc::GameObject>> out;
    RectTransform* strip = createElement(name, parent);
    // The strip starts 12 units right of the score box (24 + 190 + 12 = 226) and 8 below its top,
    // which centres a marker of 38 in the box's 54. Ten kicks, the most a level may have, take 460
    // units and end at 686, still inside the 720 of a portrait canvas.
    strip->place({0, 1}, {226, -28 - row * 62.0f}, {count * (kMarker + kMarkerGap), kMarker});
    for (int i = 0; i < count; ++i) {
      Image* m = createImage("Marker " + std::to_string(i), &strip->gameObject(), "UI/circle", kHudBack);
      // Only the place on screen is mirrored; the returned list stays in index order. With three
      // markers from right to left, index 0 goes to slot 2, at x = 92.
      const int slot = rightToLeft ? count - 1 - i : i;
      m->rectTransform()->place({0, 0.5f}, {slot * (kMarker + kMarkerGap), 0}, {kMarker, kMarker});
      // Miss has to be created before Goal, because the two marks are told apart by child index.
      Image* miss = createImage("Miss", &m->gameObject(), "UI/mark_miss", kMissRed);
      miss->rectTransform()->stretch(7, 7, 7, 7);
      Image* goal = createImage("Goal", &m->gameObject(), "UI/mark_goal", kGoalGreen);
      goal->rectTransform()->stretch(6, 6, 6, 6);
      miss->gameObject().setActive(false);
      goal->gameObject().setActive(false);
      m->gameObject().setActive(false);  // shown by the rules for the kicks of the level
      out.emplace_back(&m->gameObject());
    }
    return out;
  }

  Button* button(tc::GameObject* parent, const std::string& label, glm::vec4 color, std::function<void()> onClick,
                 float fontSize = 22) const {
    Button* b = createButton(label, parent, label, theme, color);
    // A button without a label is accepted and keeps its own look.
    if (Text* t = buttonLabel(*b)) {
      t->fontSize = fontSize;
      t->bold = true;
    }
    b->onClick.addListener(std::move(onClick));
    return b;
  }

  // A full-screen dim with a centred card; hidden. Returns the card.
  Image* modal(const std::string& name, const std::string& title, glm::vec4 titleColor, glm::vec2 size) const {
    // Two objects are made, the dim and the card inside it. Content goes on the returned card, but
    // showing and hiding must act on the dim, which callers reach through modalOf. Toggling the
    // card alone would leave the screen dimmed or show nothing.
    Image* dim = createImage(name, root, "", kDim);
    dim->rectTransform()->stretch();
    Image* card = createPanel("Card", &dim->gameObject(), theme, theme.panelColor);
    card->rectTransform()->place({0.5f, 0.5f}, {0, 0}, size);
    Text* t = text(&card->gameObject(), title, 40, titleColor, TextAnchor::MiddleCenter, true);
    t->rectTransform()->place({0.5f, 1}, {0, -26}, {size.x - 40, 60});
    t->outlineWidth = 0;
    dim->gameObject().setActive(false);
    return card;
  }

  // A row of buttons along the bottom of a card, the last one the main action.
  std::vector<Button*> buttonRow(Image* card, const std::vector<std::pair<std::string, std::function<void()>>>& items,
                                 float width = 150) const {
    std::vector<Button*> out;
    // The row is centred on the card. Three buttons of 150 take 3 x 150 + 2 x 16 = 482 units, so
    // their centres lie at -166, 0 and 166, and the row fits the 520 of the pause card. A wider or
    // longer row needs a wider card.
    const float gap = 16, total = float(items.size()) * width + float(items.size() - 1) * gap;
    for (size_t i = 0; i < items.size(); ++i) {
      // Position decides the colour: the last item gets the theme's button colour and the others
      // the secondary one, so the order of `items` matters.
      const bool main = i + 1 == items.size();
      Button* b = button(&card->gameObject(), items[i].first, main ? theme.buttonColor : kSecondary, items[i].second);
      b->getComponent<RectTransform>()->place({0.5f, 0}, {-total / 2 + width / 2 + float(i) * (width + gap), 30},
                                              {width, 62});
      b->getComponent<RectTransform>()->pivot = {0.5f, 0};
      out.push_back(b);
    }
    return out;
  }

  // A big outlined line across the middle of the screen (the win and loss displays).
  tc::GameObject* banner(const std::string& name, const std::string& line, glm::vec4 color) const {
    Image* band = createImage(name, root, "", hexColor(0x0A0F1880));
    band->rectTransform()->setAnchors({0, 0.5f}, {1, 0.5f});
    band->rectTransform()->sizeDelta = {0, 150};
    // The band is display only; presses pass through it to whatever lies beneath.
    band->raycastTarget = false;
    Text* t = text(&band->gameObject(), line, 84, color, TextAnchor::MiddleCenter, true);
    t->rectTransform()->stretch();
    t->outlineWidth = 3;
    t->shadowOffset = {0, -4};
    band->gameObject().setActive(false);
    return &band->gameObject();
  }
};

// A confetti burst in front of the goal, seen from either camera.
tc::GameObject* confetti(const std::string& name, glm::vec3 at, float rate) {
  // Builds the emitter and hands it back inactive, so nothing is emitted until its holder
  // activates the object.
  tc::GameObject* go = tc::GameObject::create(name);
  go->transform().setPosition(at);
  go->transform().setEulerAngles({-90, 0, 0});  // emits upward
  auto* e = go->addComponent<tc::ParticleEmitter>();
  e->emissionRate = rate;
  e->lifetime = 3;
  e->startSpeed = 7;
  e->spread = 40;
  e->gravity = {0, -3, 0};
  e->drag = 1.2f;
  e->startSize = 0.22f;
  e->colors = {hexColor(0xFFC83DFF), hexColor(0x34C759FF), hexColor(0x2F7BF5FF), hexColor(0xFF453AFF),
               hexColor(0xFFFFFFFF)};
  auto m = std::make_shared<tc::Material>("Unlit/Transparent");
  m->mainTexture = tc::Texture::load("Textures/confetti");
  e->material = m;
  // The confetti texture is cut into a grid of four by four tiles; a replacement image has to keep
  // that layout.
  e->atlasTiles = {4, 4};
  go->setActive(false);
  return go;
}

// The dimmed full-screen object a card of Hud::modal sits on.
tc::GameObject* modalOf(Image* card) { return &card->gameObject().transform().parent()->gameObject(); }

// What a scene function needs after the set is built. ballMesh is null when the set has no ball
// renderer, and it is passed on to the level rules as it is.
struct Built {
  MatchSet set;
  tc::GameObject* ballMesh = nullptr;
};

// Builds the pitch, ball and players shared by the three scenes from the player's current choices,
// with Ground when no stadium was chosen. `wallInScene` decides whether a wall exists at all;
// whether a given level uses it is a flag on that level's rules.
Built buildSet(bool wallInScene) {
  MatchSetDef def;
  def.stadium = &stadiumOf(MenuChoices::stadium().value_or(progress::Stadium::Ground));
  def.ball = progress::selectedBall();
  def.wall = wallInScene;
  Built b;
  b.set = buildMatchSet(def, addShootAI);
  b.ballMesh = b.set.ballRenderer ? &b.set.ballRenderer->gameObject() : nullptr;
  if (b.ballMesh) b.ballMesh->setTag("football");
  return b;
}

// What both screens share: dressing references, pause button, panels and effects.
void buildScreen(MatchScreen& screen, Built& b, Hud& hud, const std::string& levelCaption, bool versus) {
  // Wires a finished set and HUD into the screen. It must run after the caller has filled
  // screen.levels, because the last loop hands the reward texts to those objects. Button callbacks
  // hold this Ref and test it before use, so a press after the screen is gone does nothing.
  const tc::Ref<MatchScreen> s(&screen);
  MatchSet& set = b.set;
  const auto stadium = MenuChoices::stadium().value_or(progress::Stadium::Ground);
  // Only the chosen stadium was built, so two of the three slots stay null. The slot number is the
  // progress::Stadium value, and playerKits below is indexed in the same way.
  tc::GameObject* stadiumObjects[3] = {nullptr, nullptr, nullptr};
  stadiumObjects[int(stadium)] = set.stadium;
  if (set.stadium) set.stadium->setActive(false);  // the screen shows the chosen one
  screen.groundMode = stadiumObjects[0];
  screen.streetMode = stadiumObjects[1];
  screen.beachMode = stadiumObjects[2];
  screen.playerKits[int(stadium)] = set.wallKit;
  screen.footBallMaterial = set.footBallMaterial;
  screen.footBallTexture = {tc::Texture::load("Textures/Ball/wear_grass"),
                            tc::Texture::load("Textures/Ball/wear_dust")};
  // The material list is checked before its first entry is taken; with no renderer or no material,
  // FootBall_Mat is left as it was.
  if (set.ballRenderer && !set.ballRenderer->sharedMaterials().empty())
    screen.FootBall_Mat = {set.ballRenderer->sharedMaterials()[0]};
  // The position in FootBall_tex equals the number in the file name, so a ball's index finds its
  // own texture. Each ball up to kBallCount needs such a file.
  for (int i = 0; i < progress::kBallCount; ++i)
    screen.FootBall_tex.push_back(tc::Texture::load("Textures/Ball/football" + std::to_string(i)));
  screen.MainCanvas = hud.canvas;

  // Under the score boxes, where it fits a portrait screen as well.
  Text* level = hud.text(hud.root, levelCaption, 20, glm::vec4(1), TextAnchor::MiddleLeft, true);
  // Keeps 8 units below the lowest score box: one row ends at 20 + 54 = 74, so the line starts at
  // -82, and the two rows of versus end at 136, giving -144.
  level->rectTransform()->place({0, 1}, {30, versus ? -144.0f : -82.0f}, {360, 34});
  level->outlineWidth = 2;

  Button* pause = hud.button(hud.root, "II", kHudBack, [s] {
    if (s) s->Pause();
  });
  pause->getComponent<RectTransform>()->place({1, 1}, {-24, -20}, {64, 64});
  pause->getComponent<Image>()->setSprite("UI/circle");
  // button() names the object after its label, here "II", so it is given a name that can be
  // searched for.
  pause->gameObject().setName("PauseButton");
  screen.pauseBTn = &pause->gameObject();

  // Home and Restart are kept as named callbacks because several panels below reuse them.
  auto home = [s] {
    if (s) s->Home();
  };
  auto restart = [s] {
    if (s) s->Restart();
  };

  Image* paused = hud.modal("PausePanel", "PAUSED", glm::vec4(1), {520, 240});
  hud.buttonRow(paused, {{"Home", home}, {"Restart", restart}, {"Resume", [s] {
                                                                  if (s) s->Resume();
                                                                }}});
  screen.pausePanel = modalOf(paused);

  Image* complete = hud.modal("CompletePanel", versus ? "MATCH WON" : "LEVEL COMPLETE", kGold, {560, 470});
  const char* lines[3] = {"Level reward", "Time bonus", "Total"};
  Text* values[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Puts the rows at -118, -170 and -236. The total drops a further 14 units to leave room for
    // the thin rule drawn at -201.
    const float y = -118.0f - 52.0f * float(i) - (i == 2 ? 14.0f : 0.0f);
    Text* caption = hud.text(&complete->gameObject(), lines[i], i == 2 ? 26 : 22,
                             i == 2 ? glm::vec4(1) : hud.theme.mutedTextColor, TextAnchor::MiddleLeft, i == 2);
    caption->rectTransform()->place({0, 1}, {70, y}, {260, 40});
    // Caption, value and coin share one y and a vertical pivot of 0.5, so their centres line up
    // although the coin is 34 high and the texts are 40.
    caption->rectTransform()->pivot = {0, 0.5f};
    Text* value = hud.text(&complete->gameObject(), "0", i == 2 ? 30 : 24, i == 2 ? kGold : glm::vec4(1),
                           TextAnchor::MiddleRight, true);
    value->rectTransform()->place({1, 1}, {-110, y}, {160, 40});
    value->rectTransform()->pivot = {1, 0.5f};
    value->gameObject().setName(std::string(lines[i]) + " Value");
    Image* coin = createImage("Coin", &complete->gameObject(), "UI/coin");
    coin->rectTransform()->place({1, 1}, {-64, y}, {34, 34});
    coin->rectTransform()->pivot = {1, 0.5f};
    // Order matters: the loop at the end of this function hands out index 0 as the level reward, 1
    // as the time bonus and 2 as the total.
    values[i] = value;
  }
  Image* rule = createImage("Rule", &complete->gameObject(), "", hexColor(0xFFFFFF30));
  rule->rectTransform()->place({0.5f, 1}, {0, -201}, {420, 2});
  const auto completeButtons = hud.buttonRow(complete, {{"Home", home}, {"Restart", restart}, {"Next", [s] {
                                                                                                 if (s) s->OnNext();
                                                                                               }}});
  // Relies on "Next" being the last item of the row above; a button added after it would become
  // nextBtn instead.
  screen.nextBtn = completeButtons.back();
  // The bonus for a rewarded video, once a match; its notice sits over the card.
  Button* bonus = hud.button(
      &complete->gameObject(), "+500 COINS WITH A VIDEO", hexColor(0xF59A16FF),
      [s] {
        if (s) s->DoubleReward();
      },
      20);
  bonus->getComponent<RectTransform>()->place({0.5f, 1}, {0, -312}, {340, 56});
  bonus->getComponent<Image>()->color = hexColor(0xF59A16FF);
  screen.RewardBtn = bonus;
  Image* success = createPanel("Success", &complete->gameObject(), hud.theme, hexColor(0x1F8F4AF2));
  // The notice lies over the card, so it lets presses through and does not block the buttons under
  // it.
  success->raycastTarget = false;
  success->rectTransform()->place({0.5f, 1}, {0, 40}, {420, 70});
  Text* successLine = hud.text(&success->gameObject(), "+500 coins!", 30, glm::vec4(1), TextAnchor::MiddleCenter, true);
  successLine->rectTransform()->stretch();
  success->gameObject().setActive(false);
  screen.sucess = &success->gameObject();
  screen.completePanel = modalOf(complete);

  Image* fail = hud.modal("FailPanel", versus ? "MATCH LOST" : "LEVEL FAILED", kMissRed, {520, 320});
  Text* failLine = hud.text(&fail->gameObject(),
                            versus ? "Outscore the computer to win the level" : "Score more than half of your kicks",
                            21, hud.theme.mutedTextColor);
  failLine->rectTransform()->place({0.5f, 1}, {0, -110}, {460, 40});
  hud.buttonRow(fail, {{"Home", home}, {"Retry", restart}}, 170);
  screen.failPanel = modalOf(fail);

  // A draw exists only in versus. In the single-player series this block is skipped and TiePanel
  // is not assigned.
  if (versus) {
    Image* tie = hud.modal("TiePanel", "DRAW", glm::vec4(1), {520, 320});
    Text* tieLine =
        hud.text(&tie->gameObject(), "Level on goals, no winner: play it again", 21, hud.theme.mutedTextColor);
    tieLine->rectTransform()->place({0.5f, 1}, {0, -110}, {460, 40});
    hud.buttonRow(tie, {{"Home", home}, {"Play again", restart}}, 170);
    screen.TiePanel = modalOf(tie);
  }

  screen.winPanel = hud.banner("WinPanel", versus ? "YOU WIN!" : "LEVEL COMPLETE!", kGold);
  screen.lossPanel = hud.banner("LossPanel", versus ? "YOU LOSE" : "NOT THIS TIME", hexColor(0xFF6B5EFF));
  screen.particles = confetti("Particles", {0, 0.2f, 1.2f}, 60);
  screen.confeteeParticles = confetti("Confetti", {0, 3.2f, -4}, 120);

  // The reward lines of every level object point at the panel's texts.
  for (auto& lvl : screen.levels)
    if (lvl)
      if (MatchRules* r = lvl->getComponent<MatchRules>()) {
        // The objects are looked up as MatchRules, so one loop serves both modes. All levels share
        // the same three texts, and an object without rules is skipped.
        r->LevelReward = values[0];
        r->TimeBonus = values[1];
        r->TotalReward = values[2];
      }
}

std::shared_ptr<tc::AudioClip> goalWhistle() { return tc::AudioClip::load("Sound/whistle"); }

// Creates one source with the whistle already set. Each scene that uses it calls this once and
// gives the same source to all its level objects.
tc::AudioSource* goalClip() {
  tc::GameObject* go = tc::GameObject::create("GoalClip");
  auto* a = go->addComponent<tc::AudioSource>();
  a->setClip(goalWhistle());
  return a;
}

// Builds the single-player scene in a fixed order: set, screen object, score and marker
// containers, one object per level, and last the shared interface, which needs the finished level
// list.
void buildSingleShoot() {
  const LevelBook& book = levelBook();
  // The wall is built if any level of the book wants one, not just the chosen level, since objects
  // for all levels are created here.
  Built b = buildSet(std::any_of(book.single.begin(), book.single.end(), [](const LevelDef& l) { return l.wall; }));
  Hud hud;
  auto* screenObject = tc::GameObject::create("ShootManager");
  auto* screen = screenObject->addComponent<ShootManager>();

  RectTransform* score = createElement("SingleScore", hud.root);
  score->stretch();
  Text* goals = hud.scoreBox(&score->gameObject(), "GOALS", 0);
  RectTransform* list = createElement("BallList", hud.root);
  list->stretch();
  // The score and marker containers start hidden; the screen receives both below and can show them
  // when play begins.
  score->gameObject().setActive(false);
  list->gameObject().setActive(false);
  screen->singleScore = &score->gameObject();
  screen->ballList = &list->gameObject();

  tc::AudioSource* clip = goalClip();
  // The place in screen->levels equals the level number, so the objects must be added in book
  // order with no gaps.
  for (int i = 0; i < int(book.single.size()); ++i) {
    const LevelDef& def = book.single[size_t(i)];
    tc::GameObject* lvl = tc::GameObject::create("Level " + std::to_string(i));
    auto* rules = lvl->addComponent<SingleShootHandle>();
    rules->TurnCount = def.kicks;
    rules->goalKepperDifficulity = def.keeper;
    rules->wall = def.wall;
    rules->rewardRange = def.reward;
    rules->timeBonusRange = def.timeBonus;
    rules->textCountGoalMe = goals;
    rules->footbal = b.ballMesh;
    rules->goalClip = clip;
    // Each level owns a strip sized to its kick count. All strips lie on the same spot, which
    // works because their markers start hidden.
    rules->images = hud.markers(&list->gameObject(), "Markers " + std::to_string(i), def.kicks, 0, true);
    // Deactivated after its fields are set, so that no level runs until it is activated.
    lvl->setActive(false);
    screen->levels.emplace_back(lvl);
  }
  // The stored choice is clamped before use, and the caption counts from 1: level 0 reads "LEVEL
  // 1".
  const int shown = progress::clampLevel(MenuChoices::LevelNum);
  buildScreen(*screen, b, hud, "LEVEL " + std::to_string(shown + 1), false);
}

// Follows the same order as buildSingleShoot, with a second score row for the computer, its
// shooting values, and the parts needed while the player keeps goal.
void buildVersus() {
  const LevelBook& book = levelBook();
  Built b = buildSet(std::any_of(book.versus.begin(), book.versus.end(), [](const LevelDef& l) { return l.wall; }));
  // The computer's kicks of the chosen level.
  const LevelDef& chosen = book.versus[size_t(progress::clampLevel(MenuChoices::LevelNum2))];
  // The set hands its shooter back as a general type, so the cast also covers a missing or
  // different one, which is then left alone. The two values come from the chosen level once, at
  // build time; the other levels' values are not used in this scene.
  if (auto* ai = dynamic_cast<ShootAI*>(b.set.shoot)) {
    ai->_difficulty = chosen.aiDifficulty;
    ai->_curveLevel = chosen.aiCurve;
  }
  Hud hud;
  auto* screenObject = tc::GameObject::create("Ai");
  auto* screen = screenObject->addComponent<Ai>();

  RectTransform* score = createElement("Scores", hud.root);
  score->stretch();
  Text* mine = hud.scoreBox(&score->gameObject(), "YOU", 0);
  Text* theirs = hud.scoreBox(&score->gameObject(), "CPU", 1);
  RectTransform* list = createElement("BallLists", hud.root);
  list->stretch();
  score->gameObject().setActive(false);
  list->gameObject().setActive(false);
  screen->singleScore = &score->gameObject();
  screen->ballList = &list->gameObject();

  Text* hint = hud.text(hud.root, "You are in goal: hold left or right to move", 22, glm::vec4(1));
  hint->rectTransform()->place({0.5f, 0}, {0, 40}, {700, 40});
  hint->outlineWidth = 2;
  hint->gameObject().setActive(false);
  // The helper goes on the screen object because the hint itself starts inactive. No cover is set
  // here, so the hint depends on who keeps goal and on the time scale.
  screenObject->addComponent<KeeperHint>()->hint = &hint->gameObject();
  screenObject->addComponent<DemoGoalKeeperTouch>();

  tc::AudioSource* clip = goalClip();
  for (int i = 0; i < int(book.versus.size()); ++i) {
    const LevelDef& def = book.versus[size_t(i)];
    tc::GameObject* lvl = tc::GameObject::create("Level " + std::to_string(i));
    auto* rules = lvl->addComponent<AiShootHandler>();
    rules->maxTurn = def.kicks;
    rules->goalKepperDifficulity = def.keeper;
    rules->wall = def.wall;
    rules->rewardRange = def.reward;
    rules->timeBonusRange = def.timeBonus;
    rules->textCountGoalMe = mine;
    rules->textCountGoalAI = theirs;
    rules->football = b.ballMesh;
    rules->goalClip = clip;
    // Both strips run left to right, unlike the single-player one. Row 0 stands beside the YOU box
    // and row 1 beside the CPU box, each with as many markers as one side has kicks.
    rules->images = hud.markers(&list->gameObject(), "Markers " + std::to_string(i), def.kicks, 0, false);
    rules->aiImages = hud.markers(&list->gameObject(), "CPU Markers " + std::to_string(i), def.kicks, 1, false);
    lvl->setActive(false);
    screen->levels.emplace_back(lvl);
  }
  const int shown = progress::clampLevel(MenuChoices::LevelNum2);
  buildScreen(*screen, b, hud, "VERSUS LEVEL " + std::to_string(shown + 1), true);
}

// Builds the duel without the level book and without buildScreen, so it has no level objects,
// pause button or reward panel. The wall is always built, the stadium is not deactivated as it is
// there, and the returned references are not needed because the set lives in the scene.
void buildDuel() {
  buildSet(true);
  Hud hud;
  auto* duel = tc::GameObject::create("SimpleMatchLogic")->addComponent<SimpleMatchLogic>();
  const tc::Ref<SimpleMatchLogic> d(duel);
  duel->textCountGoalMe = hud.scoreBox(hud.root, "YOU", 0);
  duel->textCountGoalAI = hud.scoreBox(hud.root, "CPU", 1);
  // "PAIR n OF 5": the number is a text of its own, centred between its two words.
  Text* pair = hud.text(hud.root, "1", 22, glm::vec4(1), TextAnchor::MiddleCenter, true);
  // Number and captions meet edge to edge: the number is 40 wide and spans -20 to 20, "PAIR" is
  // 100 wide around -70 and ends at -20, and "OF" starts at 20. The captions are aligned towards
  // the number, so the words stay put when it changes.
  pair->rectTransform()->place({0.5f, 1}, {0, -38}, {40, 40});
  pair->outlineWidth = 2;
  duel->textCountTurn = pair;
  Text* pairCaption = hud.text(hud.root, "PAIR", 22, glm::vec4(1), TextAnchor::MiddleRight, true);
  pairCaption->rectTransform()->place({0.5f, 1}, {-70, -38}, {100, 40});
  pairCaption->outlineWidth = 2;
  // maxTurn is read once here; a later change to it would not alter this caption.
  Text* of = hud.text(hud.root, "OF " + std::to_string(duel->maxTurn), 22, glm::vec4(1), TextAnchor::MiddleLeft, true);
  of->rectTransform()->place({0.5f, 1}, {70, -38}, {100, 40});
  of->outlineWidth = 2;

  Image* skill = createPanel("Skill", hud.root, hud.theme, kHudBack);
  skill->rectTransform()->place({1, 1}, {-24, -20}, {280, 84});
  Text* skillCaption =
      hud.text(&skill->gameObject(), "Computer skill", 17, hud.theme.mutedTextColor, TextAnchor::MiddleLeft, true);
  skillCaption->rectTransform()->place({0, 1}, {18, -22}, {200, 24});
  skillCaption->rectTransform()->pivot = {0, 0.5f};
  Text* step = hud.text(&skill->gameObject(), "0", 20, glm::vec4(1), TextAnchor::MiddleRight, true);
  step->rectTransform()->place({1, 1}, {-18, -22}, {60, 24});
  step->rectTransform()->pivot = {1, 0.5f};
  duel->textLevelShootAI = step;
  Slider* slider = createSlider("SkillSlider", &skill->gameObject(), hud.theme);
  slider->getComponent<RectTransform>()->place({0.5f, 0}, {0, 14}, {244, 30});
  slider->getComponent<RectTransform>()->pivot = {0.5f, 0};
  // The callback holds a Ref rather than the raw pointer, so a slider event after the duel is gone
  // is ignored.
  slider->onValueChanged.addListener([d](float v) {
    if (d) d->OnChange_ShootAILevel(v);
  });

  Image* result = hud.modal("ResultPanel", "FULL TIME", glm::vec4(1), {480, 300});
  Text* line = hud.text(&result->gameObject(), "", 44, kGold, TextAnchor::MiddleCenter, true);
  line->rectTransform()->place({0.5f, 1}, {0, -120}, {420, 60});
  line->gameObject().setName("Result");
  duel->textResult = line;
  // With one item the row has no gaps, and its centre works out as -100 + 100 = 0, the middle of
  // the card.
  hud.buttonRow(result,
                {{"Play again",
                  [d] {
                    if (d) d->OnClick_RestartGame();
                  }}},
                200);
  duel->panelResult = modalOf(result);
  tc::GameObject* resultPanel = duel->panelResult.get();

  Text* hint = hud.text(hud.root, "You are in goal: hold left or right to move", 22, glm::vec4(1));
  hint->rectTransform()->place({0.5f, 0}, {0, 40}, {700, 40});
  hint->outlineWidth = 2;
  hint->gameObject().setActive(false);
  auto* keeperHint = duel->gameObject().addComponent<KeeperHint>();
  keeperHint->hint = &hint->gameObject();
  // While the result panel is active the hint stays hidden, even if the time scale is still above
  // 0.
  keeperHint->cover = resultPanel;
  duel->gameObject().addComponent<DemoGoalKeeperTouch>();
}

}  // namespace

// The reverse of stadiumOf, matching by exact name. A stadium whose name is not in the table
// counts as Ground, so a new one needs an entry in kStadiumNames and a larger loop bound.
progress::Stadium stadiumChoice(const Stadium& stadium) {
  for (int i = 0; i < 3; ++i)
    if (stadium.name == kStadiumNames[i]) return progress::Stadium(i);
  return progress::Stadium::Ground;
}

// `choice` indexes the table unchecked, so it must be one of its three values. If no stadium has
// that name the first in the list is returned, which requires the list not to be empty.
const Stadium& stadiumOf(progress::Stadium choice) {
  const Stadium* s = findStadium(kStadiumNames[int(choice)]);
  return s ? *s : stadiums()[0];
}

// Registers the builders by name and builds nothing itself. Code that loads a scene has to use
// these exact strings.
void registerMatchScenes() {
  tc::Engine::get().registerScene("SingleShoot", buildSingleShoot);
  tc::Engine::get().registerScene("AI", buildVersus);
  tc::Engine::get().registerScene("Duel", buildDuel);
}

}  // namespace scenes
