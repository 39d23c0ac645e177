#include "plantdb/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace r10::plantdb {
namespace {

// A non-negative decimal number as digit strings: integer part (no leading zeros, empty for 0)
// and fraction part (as many digits as were asked for, or the exact digits when not rounded).
struct DecimalParts {
    std::string integer;
    std::string fraction;
};

// Decomposes |value| into its 15 significant decimal digits. Working in decimal from here on
// keeps 26.3 as 26.3 (its binary neighbour 26.29999... would round the wrong way) and rounds
// half away from zero, as the server's decimal numbers do.
DecimalParts decimalParts(double magnitude) {
    char buffer[64];
    // Whole numbers of up to 15 digits (counts, keys, sequence numbers: most of what the report
    // turns into text) are exact in binary, so their digits are written directly.
    if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
        if (magnitude == 0)
            return {};
        const auto end = std::to_chars(buffer, buffer + sizeof buffer,
                                       static_cast<unsigned long long>(magnitude))
                             .ptr;
        return {std::string(buffer, end), {}};
    }
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14)
            .ptr;
    // "d.dddddddddddddde+XX": fifteen digits, then the exponent.
    char digits[16];
    size_t count = 0;
    const char* p = buffer;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    int exponent = 0;
    if (p < end)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (count == 1 && digits[0] == '0')
        return {};
    const std::string_view significant(digits, count);
    const int pointPos = exponent + 1; // digits before the decimal point
    DecimalParts parts;
    if (pointPos <= 0) {
        parts.fraction.assign(static_cast<size_t>(-pointPos), '0');
        parts.fraction += significant;
    } else if (static_cast<size_t>(pointPos) >= count) {
        parts.integer.assign(significant);
        parts.integer.append(static_cast<size_t>(pointPos) - count, '0');
    } else {
        parts.integer.assign(significant.substr(0, static_cast<size_t>(pointPos)));
        parts.fraction.assign(significant.substr(static_cast<size_t>(pointPos)));
    }
    return parts;
}

// Rounds to exactly `decimals` fraction digits, half away from zero.
DecimalParts rounded(DecimalParts parts, size_t decimals) {
    bool carry = false;
    if (parts.fraction.size() > decimals) {
        carry = parts.fraction[decimals] >= '5';
        parts.fraction.resize(decimals);
    }
    parts.fraction.append(decimals - parts.fraction.size(), '0');
    for (size_t i = parts.fraction.size(); carry && i-- > 0;) {
        carry = parts.fraction[i] == '9';
        parts.fraction[i] = carry ? '0' : static_cast<char>(parts.fraction[i] + 1);
    }
    for (size_t i = parts.integer.size(); carry && i-- > 0;) {
        carry = parts.integer[i] == '9';
        parts.integer[i] = carry ? '0' : static_cast<char>(parts.integer[i] + 1);
    }
    if (carry)
        parts.integer.insert(parts.integer.begin(), '1');
    return parts;
}

bool allZero(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

enum class Element { Nine, Zero, Decimal, Group };

struct NumberModel {
    bool fillMode = false;
    std::vector<std::pair<Element, char>> integer; // elements before the decimal marker
    std::vector<Element> fraction;                 // digit elements after it
    bool hasDecimal = false;
    char decimalChar = '.';
    size_t width = 0; // characters of the model without FM
};

[[noreturn]] void invalidModel() {
    throw FormatError("ORA-01481: invalid number format model");
}

NumberModel parseModel(std::string_view format, Separators separators) {
    NumberModel model;
    size_t i = 0;
    if (format.size() >= 2 && std::toupper(static_cast<unsigned char>(format[0])) == 'F' &&
        std::toupper(static_cast<unsigned char>(format[1])) == 'M') {
        model.fillMode = true;
        i = 2;
    }
    bool symbolic = false; // ',' or '.' used
    bool named = false;    // D or G used
    for (; i < format.size(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
        ++model.width;
        if (c == '9' || c == '0') {
            const Element digit = c == '9' ? Element::Nine : Element::Zero;
            if (model.hasDecimal)
                model.fraction.push_back(digit);
            else
                model.integer.emplace_back(digit, c);
        } else if (c == 'D' || c == '.') {
            if (model.hasDecimal)
                invalidModel();
            model.hasDecimal = true;
            model.decimalChar = c == 'D' ? separators.decimal : '.';
            (c == 'D' ? named : symbolic) = true;
        } else if (c == 'G' || c == ',') {
            if (model.hasDecimal)
                invalidModel();
            model.integer.emplace_back(Element::Group, c == 'G' ? separators.group : ',');
            (c == 'G' ? named : symbolic) = true;
        } else {
            invalidModel();
        }
    }
    if (symbolic && named)
        invalidModel();
    if (model.integer.empty() && model.fraction.empty() && !model.hasDecimal)
        invalidModel();
    return model;
}

} // namespace

std::string plainNumber(double value, char decimalSeparator) {
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    const DecimalParts parts = decimalParts(std::fabs(value));
    if (parts.integer.empty() && parts.fraction.empty())
        return "0";
    std::string text = value < 0 ? "-" : "";
    text += parts.integer;
    if (!parts.fraction.empty())
        text += decimalSeparator + parts.fraction;
    return text;
}

bool isNumberFormat(std::string_view format) {
    // Date formats have no digits outside quoted text; every number model has a 9 or a 0.
    bool quoted = false;
    for (char c : format) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '9' || c == '0'))
            return true;
    }
    return false;
}

namespace {

// The report formats thousands of values with the same few models: keep the last one parsed.
const NumberModel& cachedModel(std::string_view format, Separators separators) {
    thread_local std::string lastFormat;
    thread_local Separators lastSeparators;
    thread_local NumberModel lastModel;
    thread_local bool valid = false;
    if (!valid || format != lastFormat || separators.decimal != lastSeparators.decimal ||
        separators.group != lastSeparators.group) {
        valid = false;
        lastModel = parseModel(format, separators);
        lastFormat.assign(format);
        lastSeparators = separators;
        valid = true;
    }
    return lastModel;
}

} // namespace

std::string formatNumber(double value, std::string_view format, Separators separators) {
    const NumberModel& model = cachedModel(format, separators);
    const size_t fullWidth = model.width + 1;
    if (!std::isfinite(value))
        return std::string(fullWidth, '#');

    const DecimalParts parts = rounded(decimalParts(std::fabs(value)), model.fraction.size());
    const bool negative = value < 0 && !(allZero(parts.integer) && allZero(parts.fraction));

    size_t digitPositions = 0;
    size_t forcedDigits = 0; // digits from the first 0 of the model to its end always print
    for (const auto& [element, c] : model.integer) {
        if (element == Element::Group || element == Element::Decimal)
            continue;
        ++digitPositions;
        if (element == Element::Zero && forcedDigits == 0)
            forcedDigits = 1;
        else if (forcedDigits > 0)
            ++forcedDigits;
    }
    if (parts.integer.size() > digitPositions)
        return std::string(fullWidth, '#');

    size_t printed = std::max(parts.integer.size(), forcedDigits);
    if (printed == 0 && model.fraction.empty())
        printed = 1; // zero without a fraction in the model still shows a digit
    const std::string digits =
        std::string(printed - std::min(printed, parts.integer.size()), '0') + parts.integer;

    // Integer part, from the right: digits fill their positions, a group separator prints
    // only while digits remain on its left; positions without digits become blanks.
    std::string integer;
    size_t remaining = digits.size();
    for (auto it = model.integer.rbegin(); it != model.integer.rend(); ++it) {
        if (it->first == Element::Group)
            integer.insert(integer.begin(), remaining > 0 ? it->second : ' ');
        else if (remaining > 0)
            integer.insert(integer.begin(), digits[--remaining]);
        else
            integer.insert(integer.begin(), ' ');
    }
    // A model with no digit positions in front (".99") may still need one for a rounded carry.
    if (remaining > 0)
        return std::string(fullWidth, '#');

    std::string fraction = parts.fraction;
    if (model.fillMode) {
        size_t keep = fraction.size();
        while (keep > 0 && fraction[keep - 1] == '0' && model.fraction[keep - 1] == Element::Nine)
            --keep;
        fraction.resize(keep);
    }

    // Blanks of the integer part go in front of the sign: "  -5", never "-  5".
    const size_t firstUsed = integer.find_first_not_of(' ');
    const std::string body =
        (firstUsed == std::string::npos ? std::string() : integer.substr(firstUsed)) +
        (model.hasDecimal ? std::string(1, model.decimalChar) + fraction : std::string());
    const std::string signedBody = (negative ? "-" : "") + body;
    if (model.fillMode)
        return signedBody;
    return std::string(fullWidth - std::min(fullWidth, signedBody.size()), ' ') + signedBody;
}

} // namespace r10::plantdb
