#pragma once

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

namespace test {

// Parameterised test names may hold only letters, digits and '_'; ctest shows
// them, so they should say what the case is rather than dump its bytes.
inline std::string paramName(std::string_view text) {
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.empty() ? "empty" : out;
}

// 99.5 -> "99p5", -30 -> "minus30"; three decimals at most.
inline std::string paramNumber(float value) {
    const long milli = std::lround(std::fabs(value) * 1000.0f);
    std::string out = (value < 0 ? "minus" : "") + std::to_string(milli / 1000);
    if (milli % 1000 != 0) {
        std::string digits = std::to_string(1000 + milli % 1000).substr(1);  // keeps leading zeros
        while (digits.back() == '0') digits.pop_back();
        out += "p" + digits;
    }
    return out;
}

}  // namespace test
