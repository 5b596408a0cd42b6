/*
 * Converts between doubles and decimal text, in point notation and in the Italian form with a
 * comma. parseDecimal is the gate: the functions that rewrite a text run it first and give nothing
 * when it refuses, so they can then work on the characters without checking them again. Two
 * roundings live side by side: formatFixed rounds the exact binary value, formatTotal2 the
 * shortest decimal text, and the two can differ in the last digit.
 */
#include "numbers/numfmt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace brisola::calc {

namespace {

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && isBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

} // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    text = trimmed(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    int digits = 0;
    int points = 0;
    for (char c : body) {
        if (isDigit(c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    // A lone sign, a lone point or an empty text ends here, which makes the front() and back()
    // calls below valid.
    if (digits == 0 || points > 1)
        return std::nullopt;

    // from_chars takes neither a leading '+' nor a lone sign, and refuses
    // ".5" on some library versions; feed it a normalised copy.
    std::string normal;
    // Room for the two zeros that may be added: "-.5" becomes "-0.5" and "5." becomes "5.0".
    normal.reserve(text.size() + 2);
    if (text.front() == '-')
        normal.push_back('-');
    if (body.front() == '.')
        normal.push_back('0');
    normal.append(body);
    if (normal.back() == '.')
        normal.push_back('0');
    double value = 0.0;
    const auto [end, ec] = std::from_chars(
        normal.data(), normal.data() + normal.size(), value, std::chars_format::fixed);
    // A figure too large for a double passes the character check but fails here.
    if (ec != std::errc() || end != normal.data() + normal.size())
        return std::nullopt;
    return value;
}

std::string formatFixed(double value, int decimals)
{
    // The longest result fits: a sign, 309 integer digits, the point and 17 decimals make 328
    // characters.
    std::array<char, 400> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
        std::chars_format::fixed,
        decimals < 0        ? 0
            : decimals > 17 ? 17
                            : decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string formatFixed2(double value)
{
    return formatFixed(value, 2);
}

std::string formatTotal2(double value)
{
    if (!std::isfinite(value))
        return formatFixed2(value);

    // The shortest round-trip digits come from the scientific form: the fixed
    // form of a large double spells out digits that are not part of its
    // shortest text (2^60 is 1.152921504606847e+18, not 1152921504606846976).
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string scientific(buffer.data(), result.ptr);

    const bool negative = scientific.front() == '-';
    const std::string::size_type exponentMark = scientific.find('e');
    std::string digits;
    // Collects the significant digits without the point: 2.675 arrives as "2.675e+00" and gives
    // "2675" with exponent 0.
    for (std::string::size_type i = negative ? 1 : 0; i < exponentMark; ++i) {
        if (isDigit(scientific[i]))
            digits.push_back(scientific[i]);
    }
    const char *exponentText = scientific.data() + exponentMark + 1;
    if (*exponentText == '+')
        ++exponentText; // from_chars reads a minus sign but not a plus sign
    int exponent = 0;
    const auto parsed
        = std::from_chars(exponentText, scientific.data() + scientific.size(), exponent);
    if (parsed.ec != std::errc())
        return formatFixed2(value);

    // The same digits in plain notation: `integerDigits` of them before the point.
    const long integerDigits = static_cast<long>(exponent) + 1;
    const auto count = static_cast<long>(digits.size());
    std::string text;
    // Three layouts: 0.05 has digits "5" and exponent -2, so one zero goes after the point; 1200
    // has digits "12" and exponent 3, so two zeros are appended; 2.675 is split after its first
    // digit.
    if (integerDigits <= 0)
        text = "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    else if (integerDigits >= count)
        text = digits + std::string(static_cast<std::size_t>(integerDigits - count), '0');
    else
        text = digits.substr(0, static_cast<std::size_t>(integerDigits)) + "."
            + digits.substr(static_cast<std::size_t>(integerDigits));

    std::string::size_type point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text.push_back('.');
    }
    // Pads to three decimals so that the rounding digit can be read for short figures too: "0.05"
    // becomes "0.050".
    while (text.size() < point + 4)
        text.push_back('0');

    // Keep the integer part and two decimals; the third decimal decides.
    const bool roundUp = text[point + 3] >= '5';
    // The point is left out so that a carry can run from the cents into the integer part: 9.996
    // gives "999", which turns into "000", gets a leading 1 and comes out as "10.00".
    std::string kept = text.substr(0, point) + text.substr(point + 1, 2);
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    std::string out = negative ? "-" : "";
    out += kept.substr(0, kept.size() - 2);
    out += '.';
    out += kept.substr(kept.size() - 2);
    return out;
}

double roundToCent(double value)
{
    // Infinities and NaN have no decimal text that parseDecimal accepts, so they go back
    // unchanged.
    if (!std::isfinite(value))
        return value;
    return parseDecimal(formatTotal2(value)).value_or(value);
}

std::optional<std::string> withDecimalComma(std::string_view text)
{
    if (!parseDecimal(text))
        return std::nullopt;
    // Unlike toItalian, this keeps a leading plus sign: "+1.5" gives "+1,5".
    std::string figure(trimmed(text));
    for (char &c : figure) {
        if (c == '.')
            c = ',';
    }
    return figure;
}

std::optional<std::string> toItalian(std::string_view text)
{
    if (!parseDecimal(text))
        return std::nullopt;
    std::string_view body = trimmed(text);
    std::string sign;
    if (body.front() == '+' || body.front() == '-') {
        if (body.front() == '-')
            sign = "-";
        body.remove_prefix(1);
    }
    const std::string_view::size_type point = body.find('.');
    std::string_view integer = body.substr(0, point);
    const std::string_view decimals
        = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    std::string out = sign;
    if (integer.empty())
        out += '0';
    // A dot goes before a digit when the digits left, itself included, are a multiple of three: in
    // "1234" that is the 2, with three left. The first digit never gets one.
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            out += '.';
        out += integer[i];
    }
    if (point != std::string_view::npos) {
        out += ',';
        out.append(decimals.empty() ? std::string_view("0") : decimals);
    }
    return out;
}

std::string formatItalian2(double value)
{
    const std::string fixed = formatFixed2(value);
    // A non-finite value formats as a word that toItalian refuses, so the fixed text is returned
    // as it is.
    return toItalian(fixed).value_or(fixed);
}

std::string formatEuro(double value)
{
    return formatItalian2(value) + " €";
}

std::optional<double> readFieldNumber(std::string_view text)
{
    std::string copy(text);
    // A grouped figure such as "1.234,56" ends up with two points and is refused.
    std::replace(copy.begin(), copy.end(), ',', '.');
    return parseDecimal(copy);
}

} // namespace brisola::calc
