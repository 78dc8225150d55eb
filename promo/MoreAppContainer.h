#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "promo/PromoReply.h"

namespace eng {
class Event;
class HttpClient;
class HttpResponse;
class Menu;
class MenuItem;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace eng
class MoreAppCell;

// The more-apps screen: the promoted apps from one reply of the promotion
// server, eight cells a page under a fixed title bar, scrolled by a finger
// and settled when it lets go; a load-more button under the last cell adds
// the next page from the reply already held. A tap (the finger moving 20
// units or less) opens the tapped app's link; a longer drag only scrolls.
//
// The list is requested once the entering transition has finished. The screen
// is pushed over another and pops itself (back button, back key); on leaving
// it gives the scene tag of the screen below back, so a reply or an icon still
// on its way is dropped instead of reaching cells that are gone.
class MoreAppContainer : public eng::Layer {
public:
    static eng::Scene* createScene();
    static MoreAppContainer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void startMoreAppLoad();
    void getResultFromURL(const std::string& url);
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    // One cell from one app's JSON text, appended under the last.
    void addMoreAppCell(const std::string& json);
    void menuNextCallback(eng::Ref* sender);
    void menuBackCallback(eng::Ref* sender);
    // Settles the list after a drag (only once a reply has been laid out).
    void updatePosition();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    static std::string moreAppsRequestUrl();

    bool listLoaded = false;
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    std::string responseText;
    // The elements of the last reply, kept for the later pages.
    promo::MoreAppsReply document;
    std::vector<eng::RefPtr<MoreAppCell>> cells;
    MoreAppCell* selectedCell = nullptr;
    eng::Vec2 touchStart;
    eng::Vec2 listStart;
    eng::Menu* loadMoreMenu = nullptr;  // nodes of this layer's tree
    eng::Node* listNode = nullptr;
    eng::Sprite* spinner = nullptr;
    float headerBottom = 0;
    bool listReady = false;
    int cellCount = 0;
    int appCount = 0;
    // The first element of the reply not yet read into a cell.
    int nextIndex = 0;
    // The tag of the screen below, given back when this one pops.
    std::string sceneTagBelow;
    bool requestSent = false;

    static constexpr int kPageSize = 8;
    static constexpr float kCellHeight = 100;
    static constexpr float kCellPitch = 105;  // cell height and a gap of 5
    static constexpr float kTapSlop = 20;     // a finger moving farther drags instead of tapping
    static constexpr float kSettleSeconds = 0.3f;
    static constexpr float kLoadMoreMargin = 50;

protected:
    MoreAppContainer();

private:
    eng::MenuItem* addHeader();
    void addList();
    // Cells for the elements [first, end) that make one; the rest are skipped.
    void addCells(int first, int end);
    void showLoadMoreIfNeeded();
    void leave();
    void moveListTo(float y);
};
