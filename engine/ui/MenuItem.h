#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace eng {

// A clickable node inside a Menu. The menu calls selected() on press,
// unselected() on release or when the finger leaves, activate() on release
// inside.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(const Callback& callback) { callback_ = callback; }
    bool hasCallback() const { return static_cast<bool>(callback_); }
    // The hit area in the parent's space (the bounding box).
    virtual Rect rect() const;

protected:
    MenuItem() = default;
    bool enabled_ = true;
    bool selected_ = false;
    Callback callback_;
};

// Shows a normal, selected or disabled image (any node, usually a Sprite).
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const Callback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    virtual void updateImagesVisibility();
    Node* normalImage_ = nullptr;   // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

// A MenuItemSprite from picture files (the selected file may be empty).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const Callback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const Callback& callback);
};

}  // namespace eng
