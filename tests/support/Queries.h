#pragma once
// Queries on the node tree, the recorded sounds and the settings store that
// tests of every screen share.
#include <string>
#include <vector>

namespace eng {
class Label;
class Node;
class RecordingAudioBackend;
}  // namespace eng

namespace test {

// Every node below root (root excluded), children in drawing order.
std::vector<eng::Node*> descendants(eng::Node* root);
template <class T>
std::vector<T*> all(eng::Node* root) {
    std::vector<T*> out;
    for (eng::Node* n : descendants(root))
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
}
// The first label below root showing exactly text, or nullptr.
eng::Label* labelWithText(eng::Node* root, const std::string& text);
std::vector<std::string> textsIn(eng::Node* root);
// Whether the sprite shows the frame of that name from the frame cache (false
// when the frame is unknown, so a missing picture never passes).
bool showsFrame(const eng::Node* sprite, const std::string& frameName);

// How often the effect was played since the recording was last cleared.
int timesPlayed(eng::RecordingAudioBackend& audio, const std::string& path);

// The settings store of this test.
void storeInt(const std::string& key, int value);
void storeBool(const std::string& key, bool value);
int readInt(const std::string& key, int fallback = -12345);
bool readBool(const std::string& key, bool fallback = false);

}  // namespace test
