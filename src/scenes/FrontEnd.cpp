// The front end: the first scene ("Splash": consent, then the menu loading
// behind a bar) and "MainMenu" with its nine panels over a 3D stadium, the ball
// store's preview ball and camera poses. Layout in canvas units of the 1280x720
// reference; a portrait placement is given wherever the landscape one would not
// fit an upright 720x1280 screen.
#include "scenes/FrontEnd.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ads/AdNotice.h"
#include "game/menu/FootBall_Store.h"
#include "game/menu/MenuManager.h"
#include "game/menu/ModeLevels.h"
#include "game/menu/ModeScript.h"
#include "game/menu/Splash.h"
#include "game/progress/Progress.h"
#include "game/sound/VolumeController.h"
#include "platform/app/App.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"
#include "scenes/MatchSet.h"
#include "scenes/Rigs.h"
#include "scenes/ServiceManagers.h"
#include "scenes/Stadiums.h"

namespace scenes {
namespace {

using namespace tc::ui;
using tc::Component;
using tc::GameObject;
using Placement = RectTransform::Placement;

// ---- Look --------------------------------------------------------------------

const glm::vec4 kInk = hexColor(0x0E1726FF);
// The last two hex digits are alpha: EE is 238/255, about 0.93, and B8 is 184/255, about 0.72.
// What lies behind a card shows faintly through it, and more so through a shade.
const glm::vec4 kCard = hexColor(0x14213AEE);
const glm::vec4 kShade = hexColor(0x0A1220B8);
const glm::vec4 kText = hexColor(0xF2F5FAFF);
const glm::vec4 kMuted = hexColor(0xA9B6C9FF);
const glm::vec4 kGreen = hexColor(0x22B455FF);
const glm::vec4 kBlue = hexColor(0x2F7BF5FF);
const glm::vec4 kOrange = hexColor(0xF59A16FF);
const glm::vec4 kRed = hexColor(0xE0454BFF);
const glm::vec4 kGold = hexColor(0xFFD34DFF);
const glm::vec4 kSlate = hexColor(0x3A4A66FF);

// The theme plus small builders that share its look. A scene builder keeps its Kit on the stack
// and passes it down by const reference, so a click handler must not capture it: handlers run long
// after the builder has returned. They capture component pointers instead.
struct Kit {
  Theme theme;

  // The result goes unchecked into place() and portrait(), so hand these an element that has a
  // RectTransform; a plain 3D object made with GameObject::create is not meant for them.
  static RectTransform* rect(Component* c) { return c->gameObject().getComponent<RectTransform>(); }
  static RectTransform* rect(GameObject* go) { return go->getComponent<RectTransform>(); }

  // A full-screen layer under `parent`.
  static GameObject* layer(const std::string& name, GameObject* parent) {
    RectTransform* r = createElement(name, parent);
    r->stretch();
    return &r->gameObject();
  }
  Text* text(GameObject* parent, const std::string& s, float size, glm::vec4 color = kText, bool bold = false,
             TextAnchor align = TextAnchor::MiddleCenter) const {
    // The object is named after the first 24 characters of its text, or "Text" when that is empty.
    // Code that looks an object up by name needs an explicit setName, as the store's second price
    // label gets.
    Text* t = createText(s.empty() ? "Text" : s.substr(0, 24), parent, s, size, color, align);
    t->bold = bold;
    return t;
  }
  Text* title(GameObject* parent, const std::string& s, float size = 44) const {
    Text* t = text(parent, s, size, kText, true);
    t->outlineWidth = 2;
    t->outlineColor = {0, 0, 0, 0.45f};
    t->shadowOffset = {0, -3};
    return t;
  }
  // The label serves as both caption and object name. An empty onClick is allowed and leaves the
  // button without a listener, so a caller can add its own later.
  Button* button(GameObject* parent, const std::string& label, glm::vec4 color, float fontSize,
                 std::function<void()> onClick) const {
    Button* b = createButton(label, parent, label, theme, color);
    // The font size is applied only if the button has a label to carry it.
    if (Text* t = buttonLabel(*b)) t->fontSize = fontSize;
    if (onClick) b->onClick.addListener(std::move(onClick));
    return b;
  }
  Image* card(GameObject* parent, const std::string& name, glm::vec4 color = kCard) const {
    return createPanel(name, parent, theme, color);
  }
  // A round button with a glyph, for back and paging.
  Button* roundButton(GameObject* parent, const std::string& name, const std::string& glyph, glm::vec4 color,
                      std::function<void()> onClick) const {
    Image* img = createImage(name, parent, theme.circleSprite, color);
    Button* b = img->gameObject().addComponent<Button>();
    Text* t = text(&img->gameObject(), glyph, 40, kText, true);
    t->rectTransform()->stretch(0, 4, 0, 0);
    if (onClick) b->onClick.addListener(std::move(onClick));
    return b;
  }
  Image* icon(GameObject* parent, const std::string& name, const std::string& sprite,
              glm::vec4 color = glm::vec4(1)) const {
    Image* img = createImage(name, parent, sprite, color);
    // Icons sit on top of buttons and cards; taking no raycasts, they let a tap reach the control
    // beneath.
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
  }
};

// Sets the landscape layout, and the upright one too unless portrait() gives another. Callers that
// want a pivot of their own set it after this call.
void place(Component* c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) { Kit::rect(c)->place(anchor, pos, size); }
void portrait(Component* c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  // Fills in the optional upright placement. Code that reaches through portrait-> to adjust it,
  // such as the stadium pictures' pivot, must call this first.
  Kit::rect(c)->portrait = Placement::placed(anchor, pos, size);
}
// Anchors are fractions of the parent with y pointing up, so {0.5, 1} is the middle of the top
// edge, and an offset from there needs a negative y to move down into the parent.
constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kTopLeft{0, 1}, kTopRight{1, 1};

// ---- Settings with defaults ----------------------------------------------------

struct FrontEndSettings {
  // A key that is absent from the file, or is not a string, leaves its field empty.
  std::string privacyPolicy, store, publisher;
};

// The addresses and names of assets/front_end.json. A missing or broken file is
// reported and leaves the links unset (nothing is opened then).
FrontEndSettings readSettings() {
  // Runs once for each build of either scene, so the file is read again on entering the menu and
  // the application id is set again with it.
  FrontEndSettings s;
  const std::string path = tc::assets::file("front_end", ".json");
  // The starting text covers a file that was read but does not hold an object; readText gets the
  // same string to fill in its own reason when reading fails.
  std::string why = "not a JSON object";
  const std::optional<std::string> text = tc::assets::readText(path, &why);
  // With exceptions turned off, parse returns a discarded value on bad syntax. That is not an
  // object, so a syntax error, an unreadable file and a top-level array all end in the one warning
  // below.
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    tc::log::warning("Cannot read " + path + " (" + why + "): the menu's links stay closed");
    return s;
  }
  // Checks the type before get, which would throw on a number or null: "store_url": 5 counts as
  // missing.
  auto str = [&](const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; };
  s.privacyPolicy = str("privacy_policy_url");
  s.store = str("store_url");
  s.publisher = str("publisher");
  // An absent id must not overwrite whatever id the app already has, so an empty one is skipped.
  if (const std::string id = str("application_id"); !id.empty()) tc::app::setApplicationId(id);
  return s;
}

// ---- Small scene components ------------------------------------------------------

// Turns its object about the vertical axis: the store's preview ball.
class Spin : public tc::Component {
 public:
  // At 30 a full turn takes 12 seconds; a frame of 1/60 s turns the ball by half a degree.
  float degreesPerSecond = 30;

 protected:
  void update() override {
    // The new turn is multiplied on the left, so it goes about the parent's vertical axis however
    // the object itself is tilted. Unscaled time keeps the ball turning even when the game's time
    // scale is zero.
    transform().setLocalRotation(
        glm::angleAxis(glm::radians(degreesPerSecond * tc::Time::unscaledDeltaTime()), glm::vec3(0, 1, 0)) *
        transform().localRotation());
  }
};

// Rolls a ball along a bar while the player waits: the loading panels move.
class Busy : public tc::Component {
 public:
  // Set by loadingBlock after the component is added; update does nothing visible until then, or
  // once the Ref is empty.
  tc::Ref<RectTransform> dot;
  float period = 1.6f;  // seconds, there and back

 protected:
  void update() override {
    _t += tc::Time::unscaledDeltaTime();
    if (!dot) return;
    // u is the phase within one trip and x folds it into there and back. With a period of 1.6, _t
    // = 2.0 gives u = 0.25 and x = 0.5 on the way out; _t = 2.8 gives u = 0.75 and x = 0.5 on the
    // way back. The period must not be zero.
    const float u = std::fmod(_t / period, 1.0f);
    const float x = u < 0.5f ? u * 2 : 2 - u * 2;
    // The pivot moves along with the anchor, which keeps the ball inside the track: at x = 0 its
    // left edge touches the left end, at x = 1 its right edge touches the right end.
    dot->anchorMin = dot->anchorMax = {x, 0.5f};
    dot->pivot = {x, 0.5f};
  }

 private:
  float _t = 0;
};

// ---- Shared pieces ---------------------------------------------------------------

Canvas* screenCanvas(const std::string& name, int sortOrder) {
  Canvas* c = createCanvas(name, sortOrder);
  c->screenMatch = ScreenMatch::Shrink;
  return c;
}

// "LOADING" with a rolling ball and a progress bar under it.
Slider* loadingBlock(const Kit& k, GameObject* parent, const std::string& caption) {
  // Builds the waiting display around the parent's centre: caption from 45 to 95, bar from -13 to
  // 13, track from -68 to -44, which fits the 220-high blocks it is given. The returned slider is
  // the caller's to fill; the ball rolls by itself through Busy.
  Text* t = k.title(parent, caption, 34);
  place(t, kCentre, {0, 70}, {700, 50});
  Slider* bar = createSlider("Progress", parent, k.theme);
  // The player must not drag the progress. Making the slider non-interactable puts it in its
  // disabled colour, hence the white tint on the next line, and the handle is hidden as there is
  // nothing to grab.
  bar->setInteractable(false);
  bar->colors.disabled = glm::vec4(1);  // a progress bar, not a greyed-out control
  if (bar->handleRect) bar->handleRect->gameObject().setActive(false);
  place(bar, kCentre, {0, 0}, {560, 26});
  RectTransform* track = createElement("Busy", parent);
  track->place(kCentre, {0, -56}, {220, 24});
  Image* dot = k.icon(&track->gameObject(), "Dot", k.theme.circleSprite, kGold);
  dot->rectTransform()->sizeDelta = {20, 20};
  auto* busy = track->gameObject().addComponent<Busy>();
  busy->dot = dot->rectTransform();
  return bar;
}

// The coin balance in a pill; its label joins the menu's coin texts.
Text* coinPill(const Kit& k, GameObject* parent) {
  // Lives directly under the canvas root and not in a panel, so hiding a panel does not hide the
  // balance. It takes no raycasts, so it does not block what it overlaps.
  Image* pill = k.card(parent, "Coins", kShade);
  pill->raycastTarget = false;
  place(pill, kTopRight, {-24, -22}, {210, 58});
  Image* coin = k.icon(&pill->gameObject(), "Coin", "UI/coin");
  place(coin, {0, 0.5f}, {12, 0}, {42, 42});
  Kit::rect(coin)->pivot = {0, 0.5f};
  Text* amount = k.text(&pill->gameObject(), "0", 28, kGold, true, TextAnchor::MiddleRight);
  // The 60 units kept free on the left clear the coin, which runs from 12 to 54.
  amount->rectTransform()->stretch(60, 0, 18, 0);
  return amount;
}

// A panel's heading and its back button.
void header(const Kit& k, GameObject* panel, const std::string& caption, MenuManager* menu) {
  Text* t = k.title(panel, caption, 40);
  place(t, kTop, {0, -50}, {640, 60});
  portrait(t, kTop, {0, -120}, {680, 60});
  // The panels share one handler, so BackBtnFun has to work out from the menu's own state which
  // panel to leave. The quit panel's STAY button goes through it too.
  Button* back = k.roundButton(panel, "Back", "<", kSlate, [menu] { menu->BackBtnFun(); });
  place(back, kTopLeft, {26, -20}, {64, 64});
  // The top-left corner becomes the point being placed, so the button sits 26 units in and 20 down
  // whichever way the screen is held.
  Kit::rect(back)->pivot = {0, 1};
}

// ---- The splash ------------------------------------------------------------------

void buildSplashScene() {
  // Builds the background, the Splash component and two hidden panels. The component comes before
  // the panels because the consent buttons capture it, and each finished panel is then handed to
  // it.
  const FrontEndSettings settings = readSettings();
  Kit k;

  Canvas* canvas = screenCanvas("SplashCanvas", 0);
  GameObject* root = &canvas->gameObject();
  Image* bg = createImage("Background", root, "", kInk);
  bg->rectTransform()->stretch();
  // Pitch stripes behind the title.
  for (int i = 0; i < 6; ++i) {
    Image* stripe = createImage("Stripe", root, "", i % 2 ? hexColor(0x1C6B3AFF) : hexColor(0x197A3FFF));
    stripe->raycastTarget = false;
    RectTransform* r = stripe->rectTransform();
    // Each stripe is one sixth of the screen through its anchors alone, with no extra size: i = 2
    // covers x from 2/6 to 3/6 at full height. Upright, the axes swap, so the same stripe becomes
    // a band from 2/6 to 3/6 of the height.
    r->anchorMin = {i / 6.0f, 0};
    r->anchorMax = {(i + 1) / 6.0f, 1};
    r->sizeDelta = {0, 0};
    r->portrait = Placement{{0, i / 6.0f}, {1, (i + 1) / 6.0f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
  }
  Image* vignette = createImage("Shade", root, "", hexColor(0x06101C66));
  vignette->raycastTarget = false;
  vignette->rectTransform()->stretch();

  Text* name = k.title(root, "TOP CORNER", 96);
  place(name, kCentre, {0, 210}, {1000, 120});
  portrait(name, kCentre, {0, 360}, {700, 120});
  Text* tag = k.text(root, "FREE KICK FOOTBALL", 28, kGold, true);
  place(tag, kCentre, {0, 135}, {800, 40});
  portrait(tag, kCentre, {0, 285}, {700, 40});

  auto* splash = GameObject::create("Splash")->addComponent<Splash>();
  // The function itself is handed over, not called: no service object is made while the scene is
  // being built, and Splash holds the decision of when to start them.
  splash->startServices = createServiceManagers;
  splash->privacyPolicyAddress = settings.privacyPolicy;

  GameObject* loading = Kit::layer("LoadingPanel", root);
  RectTransform* block = createElement("Block", loading);
  block->place(kCentre, {0, -150}, {700, 220});
  block->portrait = Placement::placed(kCentre, {0, -250}, {700, 220});
  splash->slider = loadingBlock(k, &block->gameObject(), "LOADING");
  // Hidden after its children are in place; Splash gets the object to show it when needed.
  loading->setActive(false);
  splash->LoadingPanel = loading;

  GameObject* privacy = Kit::layer("PrivacyPanel", root);
  Image* shade = createImage("Shade", privacy, "", kShade);
  shade->rectTransform()->stretch();
  Image* card = k.card(privacy, "Card");
  place(card, kCentre, {0, -120}, {760, 360});
  portrait(card, kCentre, {0, -120}, {660, 560});
  GameObject* c = &card->gameObject();
  Text* heading = k.title(c, "Your privacy", 38);
  place(heading, kTop, {0, -52}, {600, 50});
  Text* body = k.text(c,
                      "We use data from your device to show ads, to count\n"
                      "how the game is played and to make it better.\n"
                      "Tap Accept to agree to our privacy policy.",
                      22, kMuted);
  place(body, kCentre, {0, 20}, {700, 130});
  portrait(body, kCentre, {0, 90}, {620, 200});
  body->rectTransform()->portrait->sizeDelta = {620, 200};
  Button* policy = k.button(c, "Privacy policy", kSlate, 22, [splash] { splash->PolicyLinkOpen(); });
  // In landscape the two buttons stand side by side, 260 wide with centres 300 apart, which leaves
  // a gap of 40. Upright they are stacked, with this one above ACCEPT, which is why the card is
  // taller there.
  place(policy, kBottom, {-150, 44}, {260, 64});
  portrait(policy, kBottom, {0, 128}, {420, 70});
  Button* accept = k.button(c, "ACCEPT", kGreen, 28, [splash] { splash->SubmitBtnClick(); });
  place(accept, kBottom, {150, 44}, {260, 64});
  portrait(accept, kBottom, {0, 36}, {420, 76});
  privacy->setActive(false);
  splash->PrivacyPanel = privacy;
}

// ---- The menu ------------------------------------------------------------------

constexpr glm::vec3 kBallAt{-8, 0.75f, -14};  // out of the menu's view

// The stadium behind the menu, the preview ball on its stand, and the camera.
void buildMenuWorld(MenuManager& menu, FootBall_Store& store) {
  // The set is scratch space that passes the scene's parts along: the sun goes in first,
  // buildPitch adds to it, and the stadium's dress then works on the same set.
  MatchSet set;
  GameObject* sun = GameObject::create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  set.sun = sun->addComponent<tc::Light>();
  buildPitch(set);
  // The stadium last played, the grass stadium at first.
  const Stadium* stadium = findStadium(MenuManager::streetMode  ? "street"
                                       : MenuManager::beachMode ? "beach"
                                                                : "ground");
  // With no stadium by that name the menu still opens, over the bare pitch.
  if (stadium) stadium->dress(set, stadium->look);

  GameObject* ball = GameObject::create("PreviewBall");
  ball->transform().setPosition(kBallAt);
  // One material is shared by the preview ball and the store's FootBall_Mat, so a new texture on
  // it shows on the ball at once.
  auto skin = tc::Material::create("Diffuse", glm::vec4(1));
  auto* r = ball->addComponent<tc::MeshRenderer>(tc::Mesh::sphere(0.5f, 32, 20), skin);
  r->castShadows = true;
  ball->addComponent<Spin>();
  GameObject* shadow = GameObject::create("BallShadow");
  // Lifted slightly off height 0, so the flat shadow does not share a plane with ground at that
  // height and flicker.
  shadow->transform().setPosition({kBallAt.x, 0.02f, kBallAt.z});
  shadow->addComponent<tc::MeshRenderer>(tc::Mesh::plane({1.4f, 1.4f}), [] {
    auto m = tc::Material::create("Unlit/Transparent", {0, 0, 0, 0.5f});
    m->mainTexture = tc::Texture::load("Textures/ball_shadow");
    return m;
  }());
  // The store's panel is still inactive here, so its material, textures, camera and poses are all
  // set before it first wakes.
  store.FootBall_Mat = {skin};
  // The index in FootBall_tex is the ball's number, football0 first, and must stay so for the
  // lookup below.
  for (int i = 0; i < progress::kBallCount; ++i)
    store.FootBall_tex.push_back(tc::Texture::load("Textures/Ball/football" + std::to_string(i)));
  // Unchecked indexing: the saved choice has to lie between 0 and kBallCount - 1, and the textures
  // must already be loaded.
  skin->mainTexture = store.FootBall_tex[size_t(progress::selectedBall())];

  // Poses: the menu looks over the ball at the stands behind the goal; the
  // store stands close to the ball.
  GameObject* pos1 = GameObject::create("Pos1");
  pos1->transform().setPosition({3.2f, 3.0f, -22});
  pos1->transform().lookAt({1.5f, 3.8f, 10});
  GameObject* pos2 = GameObject::create("Pos2");
  // Measured from the ball, so moving kBallAt moves this pose too. As it stands the camera is at
  // (-8, 1.85, -17.6) and looks at (-8, 1.1, -14), a little above the ball's centre.
  pos2->transform().setPosition(kBallAt + glm::vec3(0, 1.1f, -3.6f));
  pos2->transform().lookAt(kBallAt + glm::vec3(0, 0.35f, 0));
  GameObject* cam = GameObject::create("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<tc::Camera>()->fieldOfView = 45;
  // The camera starts in the menu pose, and the store receives the camera and both poses to move
  // it between them.
  cam->transform().setPositionAndRotation(pos1->transform().position(), pos1->transform().rotation());
  cam->addComponent<tc::AudioListener>();
  store.MainCam = cam;
  store.Pos1 = pos1;
  store.Pos2 = pos2;

  GameObject* music = GameObject::create("Music");
  auto* source = music->addComponent<tc::AudioSource>();
  source->setClip(tc::AudioClip::load("Sound/BG_Football_Menu"));
  source->loop = true;
  source->volume = 0.6f;
  source->playOnAwake = true;
  // The click source has no clip of its own; the sound is given to the menu separately as BtnClip.
  auto* click = GameObject::create("Click")->addComponent<tc::AudioSource>();
  menu.BtnClickSource = click;
  menu.BtnClip = tc::AudioClip::load("Sound/button");
}

GameObject* mainPanel(const Kit& k, GameObject* root, MenuManager* m) {
  GameObject* p = Kit::layer("MainPanel", root);
  Text* name = k.title(p, "TOP CORNER", 88);
  place(name, kTop, {0, -150}, {1000, 110});
  portrait(name, kTop, {0, -300}, {700, 110});
  Text* tag = k.text(p, "FREE KICK FOOTBALL", 26, kGold, true);
  place(tag, kTop, {0, -258}, {800, 40});
  portrait(tag, kTop, {0, -405}, {700, 40});
  Button* play = k.button(p, "PLAY", kGreen, 44, [m] { m->OnPlayBtnClick(); });
  place(play, kCentre, {0, -40}, {380, 104});
  portrait(play, kCentre, {0, -40}, {420, 116});
  // Pairs a caption with a MenuManager method so one loop can build the three buttons.
  struct Small {
    const char* label;
    void (MenuManager::*action)();
  };
  const Small smalls[] = {{"SETTINGS", &MenuManager::OnSettingBtnClick},
                          {"RATE US", &MenuManager::RateUs},
                          {"MORE GAMES", &MenuManager::MoreGames}};
  for (int i = 0; i < 3; ++i) {
    // The method pointer is copied into the handler. The table is local to this function, so a
    // handler that referred back to it would read dead memory on the first tap.
    Button* b = k.button(p, smalls[i].label, kBlue, 22, [m, a = smalls[i].action] { (m->*a)(); });
    // In landscape the centres are at -250, 0 and 250, which leaves 20 units between buttons 230
    // wide. Upright they go down in steps of 92 from -190, again with 20 between them.
    place(b, kCentre, {float(i - 1) * 250, -170}, {230, 66});
    portrait(b, kCentre, {0, -190 - float(i) * 92}, {380, 72});
  }
  return p;
}

GameObject* playSelectPanel(const Kit& k, GameObject* root, MenuManager* m) {
  GameObject* p = Kit::layer("PlaySelectPanel", root);
  header(k, p, "CHOOSE A MODE", m);
  struct Mode {
    const char* name;
    const char* line;
    glm::vec4 color;
    void (MenuManager::*action)();
  };
  const Mode modes[] = {
      {"SINGLE PLAYER", "Score more than half\nof your kicks to win\nthe level and its coins", kGreen,
       &MenuManager::OnsingleMode},
      {"VS COMPUTER", "Take turns from the same\nspot: you kick, then you\nkeep goal", kBlue, &MenuManager::OnAiMode},
  };
  for (int i = 0; i < 2; ++i) {
    Image* card = k.card(p, modes[i].name);
    auto* b = card->gameObject().addComponent<Button>();
    b->onClick.addListener([m, a = modes[i].action] { (m->*a)(); });
    // The cards span -455 to -25 and 25 to 455 in landscape. Upright the first is centred at 150
    // and the second at -290, with 80 units between them.
    place(card, kCentre, {float(i ? 240 : -240), -30}, {430, 380});
    portrait(card, kCentre, {0, i ? -290.0f : 150.0f}, {600, 360});
    GameObject* c = &card->gameObject();
    Image* badge = k.icon(c, "Badge", k.theme.circleSprite, modes[i].color);
    place(badge, kTop, {0, -30}, {110, 110});
    Kit::rect(badge)->pivot = {0.5f, 1};
    Text* n = k.text(&badge->gameObject(), i ? "1v1" : "1", 40, kText, true);
    n->rectTransform()->stretch();
    Text* t = k.title(c, modes[i].name, 32);
    place(t, kTop, {0, -175}, {400, 44});
    Text* d = k.text(c, modes[i].line, 21, kMuted);
    place(d, kBottom, {0, 80}, {400, 100});
  }
  return p;
}

// One level panel: 15 entries, 5 by 3 across a landscape screen, 3 by 5 upright.
template <class Grid>
GameObject* levelPanel(const Kit& k, GameObject* root, const char* name, const char* caption, MenuManager* m,
                       void (MenuManager::*select)(int)) {
  // Shared by both modes. Grid is the component that looks after the entries and must offer a
  // Levels list and a WatchVideo() without arguments; select is the menu method that a tapped
  // entry calls.
  GameObject* p = Kit::layer(name, root);
  header(k, p, caption, m);
  RectTransform* area = createElement("Grid", p);
  area->place(kCentre, {0, -40}, {880, 420});
  area->portrait = Placement::placed(kCentre, {0, -60}, {600, 820});
  auto* grid = p->addComponent<Grid>();
  for (int i = 0; i < progress::kLevelCount; ++i) {
    Image* e = k.card(&area->gameObject(), "Level" + std::to_string(i + 1), hexColor(0x2D6FD8FF));
    auto* b = e->gameObject().addComponent<Button>();
    b->colors.disabled = glm::vec4(1);  // the lock marker shows the state
    // Levels are counted from 0 in code and from 1 on screen: the entry labelled 1 passes 0.
    b->onClick.addListener([m, select, i] { (m->*select)(i); });
    // Both layouts are worked out from i. Entry 0 lands at (-352, 138) in landscape and (-196,
    // 320) upright; entry 7 lands at the centre in both. The sums assume 15 levels: a sixteenth
    // would get row 3 and y = -276, outside the 420-high area.
    const int col = i % 5, row = i / 5, pcol = i % 3, prow = i / 3;
    place(e, kCentre, {float(col - 2) * 176, float(1 - row) * 138}, {156, 118});
    portrait(e, kCentre, {float(pcol - 1) * 196, float(2 - prow) * 160}, {176, 140});
    GameObject* go = &e->gameObject();
    // Children in order: number, caption, video marker (2), lock marker (3).
    Text* number = k.title(go, std::to_string(i + 1), 46);
    number->rectTransform()->stretch(0, 26, 0, 0);
    Text* cap = k.text(go, "LEVEL", 16, hexColor(0xDCE8FFFF), true);
    cap->rectTransform()->setAnchors({0, 0}, {1, 0});
    cap->rectTransform()->pivot = {0.5f, 0};
    cap->rectTransform()->anchoredPosition = {0, 10};
    cap->rectTransform()->sizeDelta = {0, 22};
    Image* video = k.card(go, "Video", kOrange);
    video->rectTransform()->stretch(0, 0, 0, 0);
    // The marker fills the entry and has its own button, so while it is shown a tap asks for a
    // video and does not start the level.
    auto* vb = video->gameObject().addComponent<Button>();
    vb->onClick.addListener([grid] { grid->WatchVideo(); });
    Image* play = k.icon(&video->gameObject(), "Play", "UI/play");
    place(play, kTop, {0, -14}, {48, 48});
    Kit::rect(play)->pivot = {0.5f, 1};
    Text* free = k.text(&video->gameObject(), "WATCH TO\nUNLOCK", 15, kText, true);
    place(free, kBottom, {0, 8}, {150, 40});
    Kit::rect(free)->pivot = {0.5f, 0};
    // An entry starts with the video marker hidden and the lock showing, so it looks locked until
    // the grid says otherwise.
    video->gameObject().setActive(false);
    Image* lock = k.card(go, "Lock", hexColor(0x1A2233F2));
    lock->rectTransform()->stretch();
    // The lock is just a picture; whether a tap counts is up to the entry's own button.
    lock->raycastTarget = false;
    Image* padlock = k.icon(&lock->gameObject(), "Padlock", "UI/lock", kMuted);
    place(padlock, kCentre, {0, 6}, {52, 52});
    // Added in order, so Levels[i] is the entry for level index i, and only once its children are
    // complete.
    grid->Levels.push_back(go);
  }
  return p;
}

struct StadiumCard {
  const char* name;
  const char* line;
  const char* texture;
  void (MenuManager::*select)();
  // This number identifies the stadium for WatchVideo and is not the card's position: the street
  // is the second card with number 1, the beach the third with number 0.
  int video;  // WatchVideo number; -1: always open
};

GameObject* modePanel(const Kit& k, GameObject* root, MenuManager* m) {
  GameObject* p = Kit::layer("ModePanel", root);
  header(k, p, "CHOOSE A STADIUM", m);
  const StadiumCard cards[] = {
      {"STADIUM", "Grass, stands\nand floodlights", "Textures/grass", &MenuManager::SelectGroundMode, -1},
      {"STREET", "An asphalt court\nbetween the houses", "Textures/asphalt_court", &MenuManager::SelectStreethMode, 1},
      {"BEACH", "Sand, sea\nand palm trees", "Textures/sand", &MenuManager::SelectBeachhMode, 0},
  };
  for (int i = 0; i < 3; ++i) {
    const StadiumCard& s = cards[i];
    Image* card = k.card(p, s.name);
    auto* b = card->gameObject().addComponent<Button>();
    b->onClick.addListener([m, a = s.select] { (m->*a)(); });
    b->colors.disabled = glm::vec4(1);
    // Landscape cards are 340 wide in steps of 370; upright ones are 270 high at y = 250, -50 and
    // -350. Both leave a gap of 30.
    place(card, kCentre, {float(i - 1) * 370, -40}, {340, 400});
    portrait(card, kCentre, {0, 250 - float(i) * 300}, {620, 270});
    GameObject* c = &card->gameObject();
    Image* picture = createImage("Picture", c, s.texture);
    picture->raycastTarget = false;
    // Samples two widths and 1.4 heights of the texture, so the surface appears as a repeated
    // pattern and not as one stretched tile.
    picture->uvRect = {0, 0, 2, 1.4f};
    place(picture, kTop, {0, -16}, {308, 200});
    Kit::rect(picture)->pivot = {0.5f, 1};
    // Upright, the card is wide and low, so the picture moves to the left edge, from 16 to 266.
    // The title and text hang from the right edge and run from 280 to 600 of the card's 620 units,
    // clear of it.
    portrait(picture, {0, 0.5f}, {16, 0}, {250, 238});
    Kit::rect(picture)->portrait->pivot = {0, 0.5f};
    Text* t = k.title(c, s.name, 32);
    place(t, kBottom, {0, 120}, {300, 44});
    Kit::rect(t)->portrait = Placement{{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-180, 40}, {320, 44}};
    Text* d = k.text(c, s.line, 20, kMuted);
    place(d, kBottom, {0, 50}, {300, 60});
    Kit::rect(d)->portrait = Placement{{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-180, -30}, {320, 60}};
    // The stadium that is open from the start is finished here; the rest of the loop builds the
    // lock.
    if (s.video < 0) continue;
    // A locked card is shut twice: its button is off and the overlay covers it. Opening it means
    // undoing both, so the menu is given the overlay and the button at the end of the loop.
    b->setInteractable(false);
    Image* overlay = k.card(c, "Video", hexColor(0x0F1626E6));
    overlay->rectTransform()->stretch();
    Image* padlock = k.icon(&overlay->gameObject(), "Padlock", "UI/lock", kMuted);
    place(padlock, kCentre, {0, 50}, {64, 64});
    // The number is copied into the handler because s refers to an entry of the local cards table.
    Button* watch =
        k.button(&overlay->gameObject(), "WATCH TO UNLOCK", kOrange, 20, [m, n = s.video] { m->WatchVideo(n); });
    place(watch, kCentre, {0, -40}, {270, 62});
    (s.video == 0 ? m->BeachVideoObjs : m->StreetVideoObjs) = &overlay->gameObject();
    (s.video == 0 ? m->BeachBtn : m->StreetBtn) = b;
  }
  // The cover while the panel gets ready.
  GameObject* cover = Kit::layer("Cover", p);
  Image* shade = createImage("Shade", cover, "", hexColor(0x0A1220E0));
  shade->rectTransform()->stretch();
  RectTransform* block = createElement("Block", cover);
  block->place(kCentre, {0, 0}, {700, 220});
  Slider* bar = loadingBlock(k, &block->gameObject(), "PREPARING THE STADIUMS");
  // Nothing measures this wait, so the bar is hidden and the rolling ball alone shows that
  // something is going on.
  bar->gameObject().setActive(false);
  p->addComponent<ModeScript>()->LoadingPanle = cover;
  return p;
}

// Returns the panel and hands the store component back through out, since buildMenuWorld still has
// to give it the ball, textures and camera poses.
GameObject* storePanel(const Kit& k, GameObject* root, MenuManager* m, FootBall_Store*& out) {
  GameObject* p = Kit::layer("StorePanel", root);
  p->setActive(false);  // the store wakes (and moves the camera) only when shown
  header(k, p, "BALL STORE", m);
  auto* store = p->addComponent<FootBall_Store>();
  out = store;
  Button* prev = k.roundButton(p, "Prev", "<", kSlate, [store] { store->Prev(); });
  // The arrows stand wide apart and the panel has no shade, which leaves the middle clear for the
  // 3D ball behind the canvas.
  place(prev, kCentre, {-330, 20}, {96, 96});
  portrait(prev, kCentre, {-270, 20}, {96, 96});
  Button* next = k.roundButton(p, "Next", ">", kSlate, [store] { store->Next(); });
  place(next, kCentre, {330, 20}, {96, 96});
  portrait(next, kCentre, {270, 20}, {96, 96});

  Button* play = k.button(p, "PLAY", kGreen, 40, [m] { m->StoreNextBtn(); });
  play->gameObject().setName("PlayBtn");
  // PLAY takes the same space as the BUY and video pair, in both layouts. Show one or the other,
  // or they overlap; the store holds all three objects for this.
  place(play, kBottom, {0, 50}, {340, 96});
  portrait(play, kBottom, {0, 160}, {420, 110});
  store->PlayBtn = &play->gameObject();

  Image* price = k.card(p, "Price", kShade);
  price->raycastTarget = false;
  place(price, kBottom, {0, 160}, {240, 64});
  portrait(price, kBottom, {0, 330}, {260, 70});
  Image* coin = k.icon(&price->gameObject(), "Coin", "UI/coin");
  place(coin, {0, 0.5f}, {12, 0}, {44, 44});
  Kit::rect(coin)->pivot = {0, 0.5f};
  Text* priceTxt = k.text(&price->gameObject(), "0", 32, kGold, true, TextAnchor::MiddleRight);
  priceTxt->rectTransform()->stretch(60, 0, 22, 0);
  store->PriceBtn = &price->gameObject();
  store->PriceTxt = priceTxt;

  Button* buy = k.button(p, "BUY", kGreen, 30, [store] { store->BuyFootBall(); });
  place(buy, kBottom, {-150, 56}, {260, 84});
  portrait(buy, kBottom, {0, 232}, {420, 84});
  // Drawn at size 1 and fully transparent, so the player does not see it. It gives the store's
  // PriceTxt2 a real label to point at.
  Text* buyPrice = k.text(&buy->gameObject(), "", 1, glm::vec4(0));  // the second price label, on the button
  buyPrice->gameObject().setName("PriceTxt2");
  buyPrice->rectTransform()->stretch();
  store->BuyBtn = &buy->gameObject();
  store->PriceTxt2 = buyPrice;
  Button* video = k.button(p, "FREE WITH A VIDEO", kOrange, 20, [store] { store->WatchVideo(); });
  place(video, kBottom, {150, 56}, {260, 84});
  portrait(video, kBottom, {0, 130}, {420, 84});
  store->videobtn = &video->gameObject();

  Image* error = k.card(p, "NotEnoughCoins", hexColor(0x8E2B30F2));
  place(error, kTop, {0, -130}, {520, 76});
  k.text(&error->gameObject(), "Not enough coins yet!", 28, kText, true)->rectTransform()->stretch();
  // The display time is set before the notice can first be shown, as both it and the whole panel
  // are still hidden.
  error->gameObject().addComponent<AdNotice>()->seconds = 1.6f;
  error->gameObject().setActive(false);
  store->coinError = &error->gameObject();
  return p;
}

GameObject* settingsPanel(const Kit& k, GameObject* root, MenuManager* m) {
  GameObject* p = Kit::layer("SettingsPanel", root);
  Image* shade = createImage("Shade", p, "", kShade);
  shade->rectTransform()->stretch();
  header(k, p, "SETTINGS", m);
  Image* card = k.card(p, "Card");
  place(card, kCentre, {0, -40}, {640, 340});
  portrait(card, kCentre, {0, -40}, {660, 340});
  GameObject* c = &card->gameObject();
  // Makes a caption row 80 high, y units from the card's top, and returns it for the controls.
  // Rows at -40, -140 and -240 leave gaps of 20 and end at -320, inside the 340-high card, so a
  // fourth would need a taller card.
  auto row = [&](float y, const std::string& caption) {
    RectTransform* r = createElement(caption, c);
    r->setAnchors({0, 1}, {1, 1});
    r->pivot = {0.5f, 1};
    r->anchoredPosition = {0, y};
    // The width is relative to the card: 640 - 60 = 580 in landscape and 600 upright. The controls
    // are anchored to the right edge, so they keep their places as it changes.
    r->sizeDelta = {-60, 80};
    Text* t = k.text(&r->gameObject(), caption, 26, kText, true, TextAnchor::MiddleLeft);
    t->rectTransform()->stretch();
    return &r->gameObject();
  };
  GameObject* volume = row(-40, "Volume");
  auto* vc = volume->addComponent<VolumeController>();
  Button* minus = k.roundButton(volume, "Minus", "-", kSlate, [vc] { vc->MinusBtn(); });
  place(minus, {1, 0.5f}, {-400, 0}, {56, 56});
  Slider* slider = createSlider("VolumeSlider", volume, k.theme);
  place(slider, {1, 0.5f}, {-90, 0}, {240, 32});
  // The component drives this slider, and the two round buttons act through the component, so
  // there is one owner of the volume shown.
  vc->volumeSlider = slider;
  Button* plus = k.roundButton(volume, "Plus", "+", kSlate, [vc] { vc->PlusBtn(); });
  place(plus, {1, 0.5f}, {-20, 0}, {56, 56});

  GameObject* sound = row(-140, "Button sounds");
  Toggle* toggle = createToggle("ClickSound", sound, k.theme);
  place(toggle, {1, 0.5f}, {-50, 0}, {100, 50});
  // The link goes both ways: the player's change reaches the menu through this listener, and the
  // menu reaches the switch through ClickSoundToggle.
  toggle->onValueChanged.addListener([m](bool on) { m->OnClickSoundToggle(on); });
  m->ClickSoundToggle = toggle;

  GameObject* privacy = row(-240, "Privacy");
  Button* link = k.button(privacy, "Privacy policy", kSlate, 22, [m] { m->PolicyLinkOpen(); });
  place(link, {1, 0.5f}, {-130, 0}, {260, 60});
  return p;
}

GameObject* quitPanel(const Kit& k, GameObject* root, MenuManager* m) {
  GameObject* p = Kit::layer("QuitPanel", root);
  Image* shade = createImage("Shade", p, "", kShade);
  shade->rectTransform()->stretch();
  Image* card = k.card(p, "Card");
  place(card, kCentre, {0, 0}, {600, 320});
  GameObject* c = &card->gameObject();
  k.title(c, "Leave the game?", 38)->rectTransform()->place(kTop, {0, -60}, {540, 56});
  k.text(c, "Your coins, balls and levels are saved.", 22, kMuted)->rectTransform()->place(kCentre, {0, 10}, {540, 40});
  // Staying is the same step as going back, so it shares the handler of the other panels' back
  // buttons.
  Button* stay = k.button(c, "STAY", kGreen, 28, [m] { m->BackBtnFun(); });
  place(stay, kBottom, {-135, 40}, {240, 76});
  // With the pivot on the lower edge, both buttons stand 40 units above the bottom of the card.
  Kit::rect(stay)->pivot = {0.5f, 0};
  Button* quit = k.button(c, "QUIT", kRed, 28, [m] { m->OnQuitBtnClick(); });
  place(quit, kBottom, {135, 40}, {240, 76});
  Kit::rect(quit)->pivot = {0.5f, 0};
  return p;
}

// The manager is made first because the panels' handlers capture it, and the 3D world last because
// it fills in the store that storePanel creates.
void buildMainMenuScene(const FrontEndSettings& settings) {
  // A player who leaves the menu untouched; a match is never interrupted by it.
  addIdleCountdown();
  Kit k;
  GameObject* managerObject = GameObject::create("MenuManager");
  auto* m = managerObject->addComponent<MenuManager>();
  m->storeAddress = settings.store;
  m->publisherName = settings.publisher;
  m->privacyPolicyAddress = settings.privacyPolicy;

  Canvas* canvas = screenCanvas("MenuCanvas", 0);
  GameObject* root = &canvas->gameObject();
  // Panels in the order they are hidden: every one but the main panel starts hidden.
  m->MainPanel = mainPanel(k, root, m);
  m->PlaySelectPanel = playSelectPanel(k, root, m);
  m->LevelPanel = levelPanel<SingleModeLevels>(k, root, "LevelPanel", "SINGLE PLAYER", m, &MenuManager::SelectLevel);
  m->LevelPanel_AI = levelPanel<AIModeLevels>(k, root, "LevelPanel_AI", "VS COMPUTER", m, &MenuManager::SelectLevel_AI);
  m->ModePanel = modePanel(k, root, m);
  // Null until storePanel sets it on the next line; buildMenuWorld dereferences it, so these calls
  // must keep their order.
  FootBall_Store* store = nullptr;
  m->StorePanel = storePanel(k, root, m, store);
  m->SettingsPanel = settingsPanel(k, root, m);
  m->QuitPanel = quitPanel(k, root, m);
  GameObject* loading = Kit::layer("LoadingPanel", root);
  Image* shade = createImage("Shade", loading, "", hexColor(0x0A1220F0));
  shade->rectTransform()->stretch();
  RectTransform* block = createElement("Block", loading);
  block->place(kCentre, {0, 0}, {700, 220});
  // This is the bar the menu drives while a match loads; the stadium panel's own bar is not
  // connected to it.
  m->slider = loadingBlock(k, &block->gameObject(), "LOADING THE MATCH");
  m->LoadingPanel = loading;
  // StorePanel is absent because it hides itself before its component is added. Any further panel
  // that should start hidden has to join this list.
  for (const auto* panel : {&m->PlaySelectPanel, &m->LevelPanel, &m->LevelPanel_AI, &m->ModePanel, &m->SettingsPanel,
                            &m->QuitPanel, &m->LoadingPanel})
    (*panel)->setActive(false);
  // The menu takes a list of coin labels; this scene has one, shared by the panels.
  m->CashTxt = {coinPill(k, root)};
  buildMenuWorld(*m, *store);
}

}  // namespace

// Nothing is built or read here; the builders are just stored under the scene names, which other
// code must spell the same way. The menu's lambda reads the settings afresh for each build, as the
// splash does inside its own builder.
void registerFrontEnd() {
  tc::Engine::get().registerScene("Splash", buildSplashScene);
  tc::Engine::get().registerScene("MainMenu", [] { buildMainMenuScene(readSettings()); });
}

}  // namespace scenes
