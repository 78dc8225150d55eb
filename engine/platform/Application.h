#pragma once

namespace eng {

// The game derives its application object from this. The front end calls the
// hooks: launch once, background / foreground as the system reports them.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    static Application* instance_;
};

}  // namespace eng
