/*
 * Gives a menu item its press state, its call-back and the picture that matches its state. The
 * base class only stores the flags and runs the call-back. The sprite class overrides the flag
 * setters so that each change ends in updateImagesVisibility, which shows one of up to three child
 * nodes. The image class adds only the loading of those nodes from files.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(callback)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    // Menu's align functions set positions as item centres, which holds only with this anchor.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may remove this item (and its menu); keep both alive
    // until it returns, and call a copy in case it replaces the call-back.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

Rect MenuItem::rect() const { return getBoundingBox(); }

// --- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    // Must come first: it sets the flags that updateImagesVisibility reads in each image setter
    // below.
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

namespace {
// Puts image in slot as a child of item (replacing the previous one).
void replaceImage(Node* item, Node*& slot, Node* image) {
    // Without this, setting the same image again would be refused below, since this item is
    // already its parent.
    if (slot == image) return;
    // Tested before the old image is removed, so a refused image leaves the slot unchanged. One
    // node passed as both normal and selected is refused the second time, and the selected slot
    // stays null.
    if (image && image->getParent()) {
        log("MenuItemSprite: the image already has a parent; ignored");
        return;
    }
    if (slot) item->removeChild(slot, true);
    slot = image;
    if (image) {
        // Puts the image's corner on the item's origin, so the normal image exactly covers the
        // content size taken from it.
        image->setAnchorPoint(Vec2::ZERO);
        item->addChild(image);
    }
}
}  // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(this, normalImage_, image);
    // Only the normal image sets the size, and so the hit area; a larger selected image does not
    // widen it. A null image keeps the previous size.
    if (normalImage_) setContentSize(normalImage_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(this, selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(this, disabledImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // selected_ is left alone, so an item disabled and enabled again while held shows its selected
    // image again.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Disabled takes precedence over selected, and a missing image falls back to the normal one. A
// disabled, selected item without a disabled image therefore shows the normal image, not the
// selected one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normalImage_;
    if (!enabled_) {
        if (disabledImage_) shown = disabledImage_;
    } else if (selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normalImage_, selectedImage_, disabledImage_})
        if (image) image->setVisible(image == shown);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const Callback& callback) {
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback) {
    // A missing picture gives an empty sprite (and a log line), never a crash.
    Node* normal = Sprite::create(normalFile);
    // No file name leaves the slot null, so the normal image stands in. A named file that is
    // missing gives an empty sprite instead, which is shown as it is.
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    auto* item = new MenuItemImage();
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

}  // namespace eng
