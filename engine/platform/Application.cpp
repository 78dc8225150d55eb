/*
 * Keeps one global pointer to the application constructed last, cleared when that object is
 * destroyed.
 */
#include "engine/platform/Application.h"

namespace eng {

Application* Application::instance_ = nullptr;

Application::Application() { instance_ = this; }

Application::~Application() {
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() { return instance_; }

}  // namespace eng
