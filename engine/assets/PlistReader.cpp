/*
 * Turns the text of an XML property list into a tree of Values. parsePlist lets pugixml build the
 * document, finds the first element inside <plist> and hands it to parseNode, which calls itself
 * for the contents of dicts and arrays. The first fault anywhere stops the whole parse: its reason
 * is written once, false travels up through the recursion, and the caller gets a null Value
 * instead of a partial tree.
 */
#include "engine/assets/PlistReader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

namespace eng {
namespace {

// Plists nest dicts deeply only when they are hostile; stop long before the
// stack would.
constexpr int kMaxDepth = 64;

// Each character adds 6 bits and a byte is taken whenever 8 are waiting. For "TWFu", T (19) and W
// (22) make 1238 in 12 bits; shifted right by 4 that is 77, 'M', and the 4 low bits wait for the
// next character. Fewer than 8 bits left at the end are dropped.
std::string decodeBase64(const char* text) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char* p = text; *p; ++p) {
        int v = sextet(*p);
        if (v < 0) continue;  // padding and line breaks
        // Bytes already taken are shifted out at the top; unsigned arithmetic makes that well
        // defined.
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((buffer >> bits) & 0xff));
        }
    }
    return out;
}

// Clamps to the range of int, so 3000000000 becomes 2147483647. Text without a leading number
// gives 0.
Value parseInteger(const char* text) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return Value(int(v));
}

// Needs a non-null reason, which parsePlist provides. out is assigned only on success.
bool parseNode(const pugi::xml_node& node, Value& out, int depth, std::string* reason) {
    if (depth > kMaxDepth) {
        *reason = "nested too deeply";
        return false;
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                *reason = std::string("<") + child.name() + "> where a <key> was expected";
                return false;
            }
            std::string key = child.child_value();
            // A dict is a flat run of siblings, key then value, so the value is the next element
            // after the key.
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) {
                *reason = "key \"" + key + "\" has no value";
                return false;
            }
            Value v;
            if (!parseNode(valueNode, v, depth + 1, reason)) return false;
            // A repeated key replaces the earlier value.
            map[key] = std::move(v);
            // Continue from the value, so that the loop's step lands on the next key; otherwise
            // the value would be taken for a key.
            child = valueNode;
        }
        out = Value(std::move(map));
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector vec;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v;
            if (!parseNode(child, v, depth + 1, reason)) return false;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        // An element without text gives an empty string, not an error.
        out = Value(std::string(node.child_value()));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        out = parseInteger(node.child_value());
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = Value(std::strtod(node.child_value(), nullptr));
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = Value(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = Value(false);
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        out = Value(decodeBase64(node.child_value()));
        return true;
    }
    *reason = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

Value parsePlist(const char* data, size_t size, std::string* reason) {
    std::string ignored;
    // Lets the code below write a reason without testing the pointer each time.
    if (!reason) reason = &ignored;
    if (!data || size == 0) {
        *reason = "empty file";
        return Value();
    }
    pugi::xml_document doc;
    // No entity expansion beyond XML's own five: pugixml never fetches or
    // expands DTD entities, so a hostile file cannot grow without bound.
    pugi::xml_parse_result result = doc.load_buffer(data, size, pugi::parse_default);
    if (!result) {
        *reason = std::string("XML error at offset ") + std::to_string(result.offset) + ": " +
                  result.description();
        return Value();
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        *reason = "no <plist> root element";
        return Value();
    }
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        *reason = "empty <plist>";
        return Value();
    }
    // The top element has depth 0, so kMaxDepth levels may be nested below it.
    Value out;
    if (!parseNode(top, out, 0, reason)) return Value();
    return out;
}

}  // namespace eng
