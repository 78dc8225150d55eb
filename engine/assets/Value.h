#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// Property-list data. Conversions follow the C library: a string becomes an
// integer by leading-decimal parsing as atoi does ("12abc" -> 12, "x" -> 0), a
// real becomes an integer by truncation toward zero, a boolean is 0 or 1.
class Value {
public:
    enum class Type { NONE, INTEGER, REAL, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(int v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }
    // A number: integer, real or boolean.
    bool isNumber() const { return type_ == Type::INTEGER || type_ == Type::REAL || type_ == Type::BOOLEAN; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // Empty containers for other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    static const Value Null;

private:
    void clear();
    Type type_ = Type::NONE;
    union {
        int i;
        double d;
        bool b;
    } num_{};
    std::string str_;
    ValueVector* vec_ = nullptr;
    ValueMap* map_ = nullptr;
};

}  // namespace eng
