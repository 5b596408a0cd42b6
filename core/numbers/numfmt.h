#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisola::calc {

// Reads a decimal number written with a point: an optional sign, digits with at
// most one point and digits on at least one side of it. Blanks around the number
// are allowed; anything else (exponents, "inf", "nan", grouping) is refused.
std::optional<double> parseDecimal(std::string_view text);

// A typed field's text as a number: commas become points, then parseDecimal.
std::optional<double> readFieldNumber(std::string_view text);

// Two decimals in fixed notation, rounded on the exact value the double holds,
// exact ties to the even digit: 0.125 gives "0.12", 0.375 gives "0.38".
// Used for every value shown or handed between windows.
std::string formatFixed2(double value);

// The same rule with `decimals` digits after the point (0 to 17): 0.0625 with
// three decimals gives "0.062".
std::string formatFixed(double value, int decimals);

// Two decimals for the saving totals: the shortest text that reads back as the
// same double is rounded half away from zero, so the double nearest to 2.675
// gives "2.68". A negative value keeps its sign even when it rounds to zero.
std::string formatTotal2(double value);

// An amount rounded to the cent by the rule of formatTotal2, as a number: the
// value a paper or a file shows for it (1234.565 gives 1234.57).
double roundToCent(double value);

// A figure shown with a decimal point as the user types it into an Italian web
// form: the decimal comma, no grouping, blanks around dropped ("1234.56" gives
// "1234,56"). Nothing when the text is not a plain decimal number.
std::optional<std::string> withDecimalComma(std::string_view text);

// A decimal text written with a point as an Italian reader reads it: the
// decimal comma and the thousands grouped with dots ("1234.56" gives
// "1.234,56", "-0.25" gives "-0,25"). Nothing when the text is not a plain
// decimal number.
std::optional<std::string> toItalian(std::string_view text);

// Two decimals on the rule of formatFixed2 (exact ties to the even digit), in
// the Italian format: 1234.5 gives "1.234,50".
std::string formatItalian2(double value);

// An amount of money: formatItalian2 followed by the euro sign, 1234.5 gives
// "1.234,50 €".
std::string formatEuro(double value);

} // namespace brisola::calc
