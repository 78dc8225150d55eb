#pragma once
#include <string>

#include "engine/scene/Node.h"

namespace eng {
class Sprite;
class Texture2D;
}  // namespace eng

// One promoted app in the more-apps list: the icon in the square at the left
// (a turning placeholder until it arrives), name, description, stars and a
// free badge. Its data comes as one element's JSON text; text that is no app
// leaves the cell empty, with its size and place in the list but no content,
// and select / deselect / active then do nothing. Texts from the server are
// shown as plain text, cut to what the cell can hold.
class MoreAppCell : public eng::Node {
public:
    static MoreAppCell* create();

    void initCell(const std::string& json, float width, float height);
    void createCell();
    void select();
    void deselect();
    // Opens the app's link through the host.
    void active();
    bool hasData() const { return highlight != nullptr; }

    void onPreLoadImage();
    void onFinishLoadImage(eng::Texture2D* texture);

    std::string thumbnailUrl;
    std::string appUrl;
    std::string title;
    std::string description;
    std::string star;
    float cellWidth = 0;
    float cellHeight = 0;
    eng::Sprite* highlight = nullptr;    // nodes of this cell, nullptr while empty
    eng::Sprite* placeholder = nullptr;
    eng::Sprite* icon = nullptr;

    static constexpr float kSpinSeconds = 1.0f;
    static constexpr size_t kMaxTitleBytes = 80;
    static constexpr size_t kMaxDescriptionBytes = 300;
    // Ratings are out of five; more stars would run into the badge.
    static constexpr int kMaxStars = 5;

protected:
    MoreAppCell() = default;
};
