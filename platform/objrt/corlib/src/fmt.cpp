// Number formatting, composite formatting and number parsing.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <string>

#include "System/DateTime.h"
#include "objrt/class.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

namespace objrt::fmt
{
namespace
{
using System::String;
// Text being formatted: in the object itself up to a few dozen units (every
// number and most composite results), on the native heap beyond. Holds no
// managed references.
class U16
{
public:
    U16() = default;
    // m_Data may point into this very object, so a memberwise copy would share or doubly free the
    // buffer; copying is ruled out.
    U16(const U16&) = delete;
    U16& operator=(const U16&) = delete;
    ~U16()
    {
        if (m_Data != m_Inline)
            std::free(m_Data);
    }

    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    const char16_t* data() const { return m_Data; }
    void clear() { m_Size = 0; }
    operator std::u16string_view() const { return {m_Data, m_Size}; }

    U16& operator+=(char16_t c)
    {
        if (m_Size == m_Capacity)
            Grow(1);
        m_Data[m_Size++] = c;
        return *this;
    }
    U16& operator+=(const char16_t* s) { return *this += std::u16string_view(s); }
    U16& operator+=(std::u16string_view s)
    {
        append(s.data(), s.size());
        return *this;
    }
    U16& operator+=(const U16& t)
    {
        append(t.data(), t.size());
        return *this;
    }
    // s must not point into this same buffer, because Grow frees the old block before the copy. An
    // empty view may hold a null pointer, hence the test before memcpy.
    void append(const char16_t* s, std::size_t n)
    {
        if (n > m_Capacity - m_Size)
            Grow(n);
        if (n > 0)
            std::memcpy(m_Data + m_Size, s, n * sizeof(char16_t));
        m_Size += n;
    }
    void append(std::size_t n, char16_t c)
    {
        if (n > m_Capacity - m_Size)
            Grow(n);
        for (std::size_t i = 0; i < n; ++i)
            m_Data[m_Size++] = c;
    }

private:
    // Doubles the capacity, or goes straight to the needed size when that is more: 64 full units
    // plus 100 give 164. A failed malloc throws before a member changes, so the text so far stays
    // intact.
    void Grow(std::size_t extra)
    {
        std::size_t capacity = m_Capacity * 2;
        if (capacity < m_Size + extra)
            capacity = m_Size + extra;
        auto* p = static_cast<char16_t*>(std::malloc(capacity * sizeof(char16_t)));
        if (p == nullptr)
            throw std::bad_alloc();
        std::memcpy(p, m_Data, m_Size * sizeof(char16_t));
        if (m_Data != m_Inline)
            std::free(m_Data);
        m_Data = p;
        m_Capacity = capacity;
    }

    static constexpr std::size_t kInline = 64;
    char16_t m_Inline[kInline];
    char16_t* m_Data = m_Inline;
    std::size_t m_Size = 0;
    std::size_t m_Capacity = kInline;
};

constexpr const char* kBadFormat = "Format specifier was invalid.";
constexpr const char* kBadInput = "Input string was not in a correct format.";

StringRef Make(const U16& s)
{
    return String::NewUtf16(s.data(), static_cast<int32_t>(s.size()));
}

void AppendAscii(U16& out, const char* s)
{
    while (*s)
        out += static_cast<char16_t>(*s++);
}

// A decimal number: value = 0.d1 d2 ... dn x 10^scale (no leading zeros;
// zero has no digits).
struct Number
{
    // Holds the characters '0' to '9', not their values, and has no terminator; only the first n
    // count.
    char digits[72];
    int n = 0;
    int scale = 0;
    bool negative = false;
    bool isInteger = false;
};

// Peels digits off from the low end, turns them round and strips the zeros at the end. 1200
// becomes digits "12" with scale 4, that is 0.12 x 10^4; scale is the length before stripping, so
// the size is kept. Zero gives no digits, scale 0 and no sign.
void FromUnsigned(Number& num, uint64_t v, bool negative)
{
    char buf[24];
    int len = 0;
    while (v)
    {
        buf[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    num.n = 0;
    for (int i = len - 1; i >= 0; --i)
        num.digits[num.n++] = buf[i];
    num.scale = len;
    num.negative = negative && len > 0;
    num.isInteger = true;
    while (num.n > 0 && num.digits[num.n - 1] == '0')
        --num.n;
}

void FromSigned(Number& num, int64_t v)
{
    // Negating as unsigned is defined for the lowest int64_t too, where -v would overflow; it
    // gives 2^63.
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    FromUnsigned(num, u, v < 0);
}

// From scientific text "d.ddde+XX" (as printf or to_chars write it).
void FromScientific(Number& num, const char* s, bool negative)
{
    // The mantissa digits are taken in order and the point is skipped: "1.50e+02" gives "150" and
    // exp 2, then digits "15" with scale 3. s must have exactly one digit before the point, or the
    // scale would be off.
    num.n = 0;
    int exp = 0;
    const char* p = s;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9')
            num.digits[num.n++] = *p;
    if (*p)
        exp = std::atoi(p + 1);
    int lead = 0;
    while (lead < num.n && num.digits[lead] == '0')
        ++lead;
    if (lead == num.n)
    {
        num.n = 0;
        num.scale = 0;
        num.negative = false;
        return;
    }
    // Leading zeros go because the form 0.d1 d2 needs d1 to be non-zero; each one removed lowers
    // the scale by one.
    std::memmove(num.digits, num.digits + lead, static_cast<std::size_t>(num.n - lead));
    num.n -= lead;
    num.scale = exp + 1 - lead;
    while (num.n > 0 && num.digits[num.n - 1] == '0')
        --num.n;
    num.negative = negative;
    num.isInteger = false;
}

// `precision` significant digits (0: the shortest that reads back).
void FromDouble(Number& num, double v, int precision, bool isFloat)
{
    char buf[64];
    // Negative zero loses its sign here, so -0.0 prints as "0".
    const bool negative = std::signbit(v) && v != 0;
    const double a = std::fabs(v);
    if (precision <= 0)
    {
        // A float is narrowed back so that its own shortest text is found: 0.1f held as a double
        // would come out as 0.10000000149011612.
        std::to_chars_result r = isFloat ? std::to_chars(buf, buf + sizeof buf - 1, static_cast<float>(a), std::chars_format::scientific)
                                         : std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific);
        *r.ptr = 0;
    }
    else
    {
        // The digits printf's "%.*e" gives (correctly rounded), without its machinery.
        std::to_chars_result r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, precision - 1);
        if (r.ec == std::errc())
            *r.ptr = 0;
        else
            std::snprintf(buf, sizeof buf, "%.*e", precision - 1, a);
    }
    FromScientific(num, buf, negative);
}

// Keeps `pos` digits, rounding half away from zero.
void RoundAt(Number& num, int pos)
{
    // pos counts digits from the first one and may be zero or negative. Digits 9996 at scale 1
    // (9.996) with pos 3 see a 6, the nines before it are dropped, none is left to raise, and the
    // number becomes "1" at scale 2, which is 10. A negative pos never equals i, so the number
    // becomes zero.
    int i = 0;
    while (i < pos && i < num.n)
        ++i;
    if (i == pos && i < num.n && num.digits[i] >= '5')
    {
        while (i > 0 && num.digits[i - 1] == '9')
            --i;
        if (i > 0)
            ++num.digits[i - 1];
        else
        {
            ++num.scale;
            num.digits[0] = '1';
            i = 1;
        }
    }
    else
        while (i > 0 && num.digits[i - 1] == '0')
            --i;
    num.n = i;
    // A number rounded away takes the plain zero form without a sign, which is why the Append
    // functions test negative after rounding.
    if (i == 0)
    {
        num.scale = 0;
        num.negative = false;
    }
}

// Positions outside the stored digits read as '0'. That gives back the stripped zeros at the end
// and the ones between the point and the first digit: 0.05 is "5" at scale -1, so its decimals are
// read at -1 and 0 and give "05".
char DigitAt(const Number& num, int i)
{
    return i >= 0 && i < num.n ? num.digits[i] : '0';
}

void AppendInteger(U16& out, const Number& num, bool group)
{
    if (num.scale <= 0)
    {
        out += u'0';
        return;
    }
    for (int i = 0; i < num.scale; ++i)
    {
        // scale - i digits are still to come, this one included, so a comma goes in where that is
        // a multiple of three: 1234567 has scale 7 and gets commas at i = 1 and i = 4.
        if (group && i > 0 && (num.scale - i) % 3 == 0)
            out += u',';
        out += static_cast<char16_t>(DigitAt(num, i));
    }
}

void AppendFixed(U16& out, Number num, int decimals, bool group)
{
    // num is a copy, so rounding leaves the caller's digits alone. scale + decimals turns places
    // after the point into a digit count: 12.345 has scale 2 and keeps 4 digits for two decimals.
    // Rounding up can raise the scale, and the integer part below then uses the new one.
    RoundAt(num, num.scale + decimals);
    if (num.negative)
        out += u'-';
    AppendInteger(out, num, group);
    if (decimals > 0)
    {
        out += u'.';
        for (int j = 0; j < decimals; ++j)
            out += static_cast<char16_t>(DigitAt(num, num.scale + j));
    }
}

void AppendExponent(U16& out, int exp, char16_t e, bool alwaysSign, int minDigits)
{
    out += e;
    if (exp < 0)
        out += u'-';
    else if (alwaysSign)
        out += u'+';
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", minDigits, exp < 0 ? -exp : exp);
    AppendAscii(out, buf);
}

void AppendScientific(U16& out, Number num, int decimals, char16_t e)
{
    RoundAt(num, decimals + 1);
    if (num.negative)
        out += u'-';
    out += static_cast<char16_t>(DigitAt(num, 0));
    if (decimals > 0)
    {
        out += u'.';
        for (int j = 1; j <= decimals; ++j)
            out += static_cast<char16_t>(DigitAt(num, j));
    }
    // The digits stand for 0.d1 d2, so with one digit before the point the exponent is scale - 1.
    // Zero has scale 0 and would otherwise show -1.
    AppendExponent(out, num.n == 0 ? 0 : num.scale - 1, e, true, 3);
}

// General format: `precision` significant digits (already applied unless
// the number is shortest); fixed unless the exponent is < -5 or >= `threshold`.
void AppendGeneral(U16& out, Number num, int precision, int threshold, char16_t e)
{
    if (precision > 0)
        RoundAt(num, precision);
    if (num.negative)
        out += u'-';
    if (num.n == 0)
    {
        out += u'0';
        return;
    }
    const int exp = num.scale - 1;
    // Exponents from -4 to threshold - 1 print in plain form: 0.0001 stays as it is, 0.00001 has
    // exponent -5 and becomes 1E-05.
    if (exp > -5 && exp < threshold)
    {
        AppendInteger(out, num, false);
        // More digits than the scale means a fraction. With a negative scale i starts below zero
        // and DigitAt supplies the zeros after the point.
        if (num.n > num.scale)
        {
            out += u'.';
            for (int i = num.scale; i < num.n; ++i)
                out += static_cast<char16_t>(DigitAt(num, i));
        }
        return;
    }
    out += static_cast<char16_t>(num.digits[0]);
    if (num.n > 1)
    {
        out += u'.';
        for (int i = 1; i < num.n; ++i)
            out += static_cast<char16_t>(num.digits[i]);
    }
    AppendExponent(out, exp, e, true, 2);
}

// ---- custom numeric formats -------------------------------------------------------------

// The section of a custom format for the value's sign; a missing or empty
// section falls back to the first (which then shows the sign).
std::u16string_view Sections(std::u16string_view format, int which, bool* found)
{
    int section = 0;
    std::size_t start = 0;
    char16_t quote = 0;
    // The loop runs one step past the end, so the end closes the last section as ';' would. A ';'
    // inside quotes or after a backslash does not split: "0;'a;b'" has two sections.
    for (std::size_t i = 0; i <= format.size(); ++i)
    {
        if (i < format.size())
        {
            char16_t c = format[i];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == u'\\')
            {
                ++i;
                continue;
            }
            if (c == u'\'' || c == u'"')
            {
                quote = c;
                continue;
            }
            if (c != u';')
                continue;
        }
        if (section == which)
        {
            *found = true;
            return format.substr(start, i - start);
        }
        ++section;
        start = i + 1;
    }
    *found = false;
    return {};
}

// Works in two walks over the chosen section: the first counts placeholders and finds the scaling,
// the number is then scaled and rounded to fit, and the second walk writes literals and digits.
// Rounding must come between the two, as it needs the count of decimals and can add an integer
// digit.
void AppendCustom(U16& out, Number num, std::u16string_view format)
{
    // Choose the section.
    bool has2 = false, has3 = false;
    std::u16string_view first = Sections(format, 0, &has2);
    // This call overwrites the flag the line before set, so has2 speaks of the second section
    // alone.
    std::u16string_view second = Sections(format, 1, &has2);
    std::u16string_view third = Sections(format, 2, &has3);
    std::u16string_view section = first;
    bool showSign = true;
    // The second section writes its own mark for negative numbers, so no minus is added: -5 with
    // "0;(0)" gives (5).
    if (num.negative && has2 && !second.empty())
    {
        section = second;
        showSign = false;
    }

    // A second pass runs only after a switch to the third section, whose placeholders have to be
    // counted afresh; otherwise the first pass returns at its end.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Analyse the section.
        int intPlaceholders = 0, decPlaceholders = 0, firstZero = -1, lastDecZero = -1;
        bool seenPoint = false, grouping = false, scientific = false, expPlus = false;
        int expDigits = 0, percent = 0, permille = 0, scaleCommas = 0, pendingCommas = 0;
        char16_t expChar = u'E';
        for (std::size_t i = 0; i < section.size(); ++i)
        {
            char16_t c = section[i];
            if (c == u'\\')
            {
                ++i;
                continue;
            }
            if (c == u'\'' || c == u'"')
            {
                std::size_t close = section.find(c, i + 1);
                i = close == std::u16string_view::npos ? section.size() : close;
                continue;
            }
            if (scientific)
                continue;
            if (c == u'0' || c == u'#')
            {
                // A comma counts as grouping once another integer placeholder follows it. Commas
                // right before the point, or at the end of a section with no point, instead divide
                // by 1000 each: "#,##0" groups, "0,," shows 1234567 as 1.
                if (pendingCommas && !seenPoint && intPlaceholders > 0)
                    grouping = true;
                pendingCommas = 0;
                if (seenPoint)
                {
                    if (c == u'0')
                        lastDecZero = decPlaceholders;
                    ++decPlaceholders;
                }
                else
                {
                    if (c == u'0' && firstZero < 0)
                        firstZero = intPlaceholders;
                    ++intPlaceholders;
                }
            }
            else if (c == u'.')
            {
                if (!seenPoint)
                {
                    scaleCommas += pendingCommas;
                    pendingCommas = 0;
                }
                seenPoint = true;
            }
            else if (c == u',')
            {
                if (!seenPoint)
                    ++pendingCommas;
            }
            else if (c == u'%')
                ++percent;
            else if (c == u'\u2030')
                ++permille;
            else if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
                     (section[i + 1] == u'0' || ((section[i + 1] == u'+' || section[i + 1] == u'-') && i + 2 < section.size() &&
                                                 section[i + 2] == u'0')))
            {
                // An E starts an exponent only with a zero after it or after its sign; otherwise
                // it is a literal. From here on this walk counts no more placeholders.
                scientific = true;
                expChar = c;
                std::size_t j = i + 1;
                if (section[j] == u'+' || section[j] == u'-')
                    expPlus = section[j++] == u'+';
                while (j < section.size() && section[j] == u'0')
                {
                    ++expDigits;
                    ++j;
                }
            }
        }
        if (!seenPoint)
            scaleCommas += pendingCommas;
        // Digits from the first '0' up to the point are forced, also where '#' follows: "#0#0" has
        // 4 placeholders, firstZero 1 and so at least 3 digits. Decimals are forced up to the last
        // '0', so "0.0#" shows at least one.
        const int minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
        const int minDec = lastDecZero + 1;

        Number v = num;
        // Scaling only moves the point: a percent sign adds 2 to the scale, a per mille sign 3,
        // and a scaling comma takes 3 off. Zero is left out so that its scale stays 0.
        if (v.n > 0)
            v.scale += 2 * percent + 3 * permille - (scientific ? 0 : 3 * scaleCommas);
        int exponent = 0;
        if (scientific)
        {
            // lead digits go before the point. 12345 with "0.00E+00" keeps 1 + 2 digits, 123, then
            // the exponent is 5 - 1 = 4 and the output 1.23E+04. The exponent is taken after
            // rounding, since 99999 rounds up to the next power of ten.
            const int lead = intPlaceholders > 0 ? intPlaceholders : 1;
            RoundAt(v, lead + decPlaceholders);
            if (v.n > 0)
            {
                exponent = v.scale - lead;
                v.scale = lead;
            }
        }
        else
            RoundAt(v, v.scale + decPlaceholders);

        // A value that rounds to zero uses the third section (or, for a
        // negative value, the first without a sign).
        if (pass == 0 && v.n == 0 && num.n != 0)
        {
            if (has3 && !third.empty())
            {
                section = third;
                showSign = false;
                num.negative = false;
                continue;
            }
        }
        if (v.n == 0)
            showSign = false;

        // Integer digits (at least minInt, or the lead digit in scientific form).
        std::string intDigits;
        for (int i = 0; i < v.scale; ++i)
            intDigits += DigitAt(v, i);
        std::size_t strip = 0;
        while (strip < intDigits.size() && intDigits[strip] == '0')
            ++strip;
        intDigits.erase(0, strip);
        while (static_cast<int>(intDigits.size()) < minInt)
            intDigits.insert(intDigits.begin(), '0');
        if (scientific && intDigits.empty() && intPlaceholders > 0)
            intDigits = "0";
        std::string decDigits;
        for (int j = 0; j < decPlaceholders; ++j)
            decDigits += DigitAt(v, v.scale + j);
        // Zeros at the end go, but not below minDec: 1.5 with "0.0##" leaves "5", and 1 leaves
        // "0".
        while (static_cast<int>(decDigits.size()) > minDec && decDigits.back() == '0')
            decDigits.pop_back();

        if (showSign && v.negative)
            out += u'-';
        // Emit, placing integer digits right-aligned onto the placeholders.
        int intIndex = 0;
        int decIndex = 0;
        bool afterPoint = false;
        const int len = static_cast<int>(intDigits.size());
        auto emitInt = [&](int from, int to) {
            // Writes the digits from up to to - 1, cut to what exists. The comma test counts the
            // digits still to come, len - 1 - k, so groups form from the right however the digits
            // are spread over the placeholders.
            for (int k = from < 0 ? 0 : from; k < to && k < len; ++k)
            {
                out += static_cast<char16_t>(intDigits[static_cast<std::size_t>(k)]);
                if (grouping && k < len - 1 && (len - 1 - k) % 3 == 0)
                    out += u',';
            }
        };
        for (std::size_t i = 0; i < section.size(); ++i)
        {
            char16_t c = section[i];
            if (c == u'\\')
            {
                if (i + 1 < section.size())
                    out += section[++i];
                continue;
            }
            if (c == u'\'' || c == u'"')
            {
                std::size_t close = section.find(c, i + 1);
                std::size_t end = close == std::u16string_view::npos ? section.size() : close;
                out += section.substr(i + 1, end - i - 1);
                i = end;
                continue;
            }
            if (c == u'0' || c == u'#')
            {
                if (!afterPoint)
                {
                    // Placeholders the analysis did not count (after an exponent) show nothing.
                    if (intIndex >= intPlaceholders)
                        continue;
                    // Placeholder p of intPlaceholders takes digit len - (intPlaceholders - p).
                    const int k = len - (intPlaceholders - intIndex);
                    // The first placeholder also takes the digits that have no placeholder of
                    // their own: 12345 with "000" has k = 2 there and writes 123, then 4 and 5.
                    // With fewer digits than placeholders k starts negative, and nothing is
                    // written until it reaches 0.
                    if (intIndex == 0)
                        emitInt(0, k + 1 > 0 ? k + 1 : 0);
                    else if (k >= 0)
                        emitInt(k, k + 1);
                    ++intIndex;
                }
                else
                {
                    if (decIndex < static_cast<int>(decDigits.size()))
                        out += static_cast<char16_t>(decDigits[static_cast<std::size_t>(decIndex)]);
                    ++decIndex;
                }
                continue;
            }
            if (c == u'.')
            {
                // With no placeholder before the point the integer digits would be lost, so they
                // are all written here: 12.5 with ".00" gives 12.50.
                if (!afterPoint && intPlaceholders == 0)
                    emitInt(0, len);
                // The point depends on the decimals that remain, so 5 with "0.##" gives 5 and not
                // "5.".
                if (!afterPoint && !decDigits.empty())
                    out += u'.';
                afterPoint = true;
                continue;
            }
            if (c == u',')
                continue;
            if (scientific && (c == u'E' || c == u'e'))
            {
                if (intPlaceholders == 0 && !afterPoint)
                    emitInt(0, len);
                std::size_t j = i + 1;
                if (j < section.size() && (section[j] == u'+' || section[j] == u'-'))
                    ++j;
                while (j < section.size() && section[j] == u'0')
                    ++j;
                AppendExponent(out, exponent, expChar, expPlus, expDigits);
                i = j - 1;
                scientific = false;   // later E's are literal
                continue;
            }
            out += c;
        }
        return;
    }
}

// ---- standard formats ---------------------------------------------------------------------

struct Standard
{
    char16_t letter = 0;
    int precision = -1;
};

bool ParseStandard(std::u16string_view format, Standard& s)
{
    // A standard format is one ASCII letter with at most two digits, so precision is -1 (not
    // given) or 0 to 99. Other text returns false with s untouched, and the callers then go on to
    // custom formats: "F2" is standard, "F100" is not.
    if (format.empty() || format.size() > 3)
        return false;
    char16_t c = format[0];
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
        return false;
    int p = -1;
    for (std::size_t i = 1; i < format.size(); ++i)
    {
        if (format[i] < u'0' || format[i] > u'9')
            return false;
        p = (p < 0 ? 0 : p * 10) + (format[i] - u'0');
    }
    s.letter = c;
    s.precision = p;
    return true;
}

void FormatStandardCommon(U16& out, const Number& num, const Standard& s);

// Integers: `bits` is the type's width (hexadecimal shows two's complement).
void FormatInteger(U16& out, int64_t sv, uint64_t uv, bool isSigned, int bits, std::u16string_view format)
{
    // Only the argument matching isSigned is read: sv for signed types, uv for unsigned.
    Number num;
    if (isSigned)
        FromSigned(num, sv);
    else
        FromUnsigned(num, uv, false);
    Standard s;
    if (format.empty())
    {
        // No integer here comes near 1000 digits, so this threshold rules out the exponent form.
        AppendGeneral(out, num, 0, 1000, u'E');
        return;
    }
    if (!ParseStandard(format, s))
    {
        // "00", "0000" ...: for an integer the same text as "D" with that many digits.
        if (format.find_first_not_of(u'0') != std::u16string_view::npos)
        {
            AppendCustom(out, num, format);
            return;
        }
        s.letter = u'D';
        s.precision = static_cast<int>(format.size());
    }
    switch (s.letter)
    {
    case u'D':
    case u'd':
    {
        // The sign is written first and not counted in the precision, so -5 with D3 gives -005.
        if (num.negative)
            out += u'-';
        const int digits = num.scale <= 0 ? 1 : num.scale;   // what AppendInteger writes
        if (s.precision > digits)
            out.append(static_cast<std::size_t>(s.precision - digits), u'0');
        AppendInteger(out, num, false);
        return;
    }
    case u'X':
    case u'x':
    {
        uint64_t bitsValue = isSigned ? static_cast<uint64_t>(sv) : uv;
        // sv was sign-extended, so the mask cuts it back to the type's width: -1 in 8 bits shows
        // FF and not sixteen digits. 64 is left out because a shift by 64 is undefined.
        if (bits < 64)
            bitsValue &= (uint64_t(1) << bits) - 1;
        char buf[24];
        std::snprintf(buf, sizeof buf, s.letter == u'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bitsValue));
        const int len = static_cast<int>(std::strlen(buf));
        if (s.precision > len)
            out.append(static_cast<std::size_t>(s.precision - len), u'0');
        AppendAscii(out, buf);
        return;
    }
    case u'G':
    case u'g':
        // A given precision is also the threshold: 12345 with G2 rounds to 12 at scale 5, has
        // exponent 4 and gives 1.2E+04. G0 counts as no precision.
        AppendGeneral(out, num, s.precision > 0 ? s.precision : 0, s.precision > 0 ? s.precision : 1000,
                      s.letter == u'g' ? u'e' : u'E');
        return;
    case u'R':
    case u'r':
        AppendGeneral(out, num, 0, 1000, u'E');
        return;
    default:
        break;
    }
    // F, N, C, P, E are shared with floating point below.
    FormatStandardCommon(out, num, s);
}

void FormatStandardCommon(U16& out, const Number& num, const Standard& s)
{
    const int p = s.precision;
    switch (s.letter)
    {
    case u'F':
    case u'f':
        AppendFixed(out, num, p < 0 ? 2 : p, false);
        return;
    case u'N':
    case u'n':
        AppendFixed(out, num, p < 0 ? 2 : p, true);
        return;
    case u'C':
    case u'c':
    {
        // Parentheses replace the minus, so the body is made from a copy without the sign. Whether
        // they are needed is read from a second copy rounded in the same way, so -0.001 gives
        // $0.00 and not ($0.00).
        U16 body;
        Number a = num;
        a.negative = false;
        AppendFixed(body, a, p < 0 ? 2 : p, true);
        Number r = num;
        RoundAt(r, r.scale + (p < 0 ? 2 : p));
        if (r.negative)
        {
            out += u"($";
            out += body;
            out += u')';
        }
        else
        {
            out += u'$';
            out += body;
        }
        return;
    }
    case u'P':
    case u'p':
    {
        Number a = num;
        // Adding 2 to the scale multiplies by 100, so 0.1234 shows as 12.34 %.
        if (a.n > 0)
            a.scale += 2;
        AppendFixed(out, a, p < 0 ? 2 : p, true);
        out += u" %";
        return;
    }
    case u'E':
    case u'e':
        AppendScientific(out, num, p < 0 ? 6 : p, s.letter);
        return;
    default:
        ThrowFormat(kBadFormat);
    }
}

void FormatFloating(U16& out, double v, bool isFloat, std::u16string_view format)
{
    // NaN and the infinities ignore the format. They must leave here, since their text has no
    // digits and FromScientific would read it as zero.
    if (std::isnan(v))
    {
        out += u"NaN";
        return;
    }
    if (std::isinf(v))
    {
        out += v < 0 ? u"-Infinity" : u"Infinity";
        return;
    }
    // Custom, F, N, C, P and E formats start from this many significant digits, so places beyond
    // them show as zeros. The threshold is where general output changes to an exponent:
    // 123456789012345 stays plain as a double, the next power of ten prints as 1E+15.
    const int fixedPrecision = isFloat ? 7 : 15;
    const int threshold = isFloat ? 7 : 15;
    Standard s;
    Number num;
    if (format.empty() || (ParseStandard(format, s) && (s.letter == u'R' || s.letter == u'r' ||
                                                          ((s.letter == u'G' || s.letter == u'g') && s.precision <= 0))))
    {
        FromDouble(num, v, 0, isFloat);
        AppendGeneral(out, num, 0, threshold, (s.letter == u'g' || s.letter == u'r') ? u'e' : u'E');
        return;
    }
    if (!ParseStandard(format, s))
    {
        FromDouble(num, v, fixedPrecision, isFloat);
        AppendCustom(out, num, format);
        return;
    }
    if (s.letter == u'G' || s.letter == u'g')
    {
        FromDouble(num, v, s.precision, isFloat);
        AppendGeneral(out, num, s.precision, s.precision, s.letter == u'g' ? u'e' : u'E');
        return;
    }
    // D and X are for integers, so a floating-point value with them is a format error.
    if (s.letter == u'D' || s.letter == u'd' || s.letter == u'X' || s.letter == u'x')
        ThrowFormat(kBadFormat);
    FromDouble(num, v, fixedPrecision, isFloat);
    FormatStandardCommon(out, num, s);
}

// The result is a view into storage, which must outlive it and stay unchanged. Each byte becomes
// one unit, and a null format gives an empty view, the same as no format.
std::u16string_view Utf16View(const char* format, U16& storage)
{
    storage.clear();
    if (format)
        while (*format)
            storage += static_cast<char16_t>(static_cast<unsigned char>(*format++));
    return storage;
}
}

StringRef ToString(int32_t value, std::u16string_view format)
{
    U16 out;
    FormatInteger(out, value, 0, true, 32, format);
    return Make(out);
}
StringRef ToString(int64_t value, std::u16string_view format)
{
    U16 out;
    FormatInteger(out, value, 0, true, 64, format);
    return Make(out);
}
StringRef ToString(uint32_t value, std::u16string_view format)
{
    U16 out;
    FormatInteger(out, 0, value, false, 32, format);
    return Make(out);
}
StringRef ToString(uint64_t value, std::u16string_view format)
{
    U16 out;
    FormatInteger(out, 0, value, false, 64, format);
    return Make(out);
}
StringRef ToString(float value, std::u16string_view format)
{
    U16 out;
    FormatFloating(out, value, true, format);
    return Make(out);
}
StringRef ToString(double value, std::u16string_view format)
{
    U16 out;
    FormatFloating(out, value, false, format);
    return Make(out);
}
StringRef ToString(int32_t value)
{
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return String::NewUtf8(buf, static_cast<std::size_t>(r.ptr - buf));
}
StringRef ToString(int64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return String::NewUtf8(buf, static_cast<std::size_t>(r.ptr - buf));
}
StringRef ToString(uint32_t value)
{
    // int64_t holds the whole uint32_t range, so the value stays positive. That is not so for
    // uint64_t, which goes through FormatInteger instead.
    return ToString(static_cast<int64_t>(value));
}
StringRef ToString(uint64_t value)
{
    return ToString(value, std::u16string_view());
}
StringRef ToString(float value)
{
    return ToString(value, std::u16string_view());
}
StringRef ToString(double value)
{
    return ToString(value, std::u16string_view());
}
StringRef ToString(int32_t value, const char* format)
{
    U16 storage;
    return ToString(value, Utf16View(format, storage));
}
StringRef ToString(double value, const char* format)
{
    U16 storage;
    return ToString(value, Utf16View(format, storage));
}

// ---- objects ----------------------------------------------------------------------------------

namespace
{
// Copying the bytes works for an address of any alignment and breaks no aliasing rule. T must be
// trivially copyable.
template <class T> T Read(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes the value behind p by its kind; false means the kind is not handled here and nothing was
// written. Small types pass their width so that hexadecimal is masked to it. Booleans and
// characters ignore the format.
bool FormatPrimitive(U16& out, const ClassInfo* k, const void* p, std::u16string_view format)
{
    switch (k->kind)
    {
    case ElementType::Boolean: out += Read<uint8_t>(p) ? u"True" : u"False"; return true;
    case ElementType::Char: out += Read<char16_t>(p); return true;
    case ElementType::I1: FormatInteger(out, Read<int8_t>(p), 0, true, 8, format); return true;
    case ElementType::U1: FormatInteger(out, 0, Read<uint8_t>(p), false, 8, format); return true;
    case ElementType::I2: FormatInteger(out, Read<int16_t>(p), 0, true, 16, format); return true;
    case ElementType::U2: FormatInteger(out, 0, Read<uint16_t>(p), false, 16, format); return true;
    case ElementType::I4: FormatInteger(out, Read<int32_t>(p), 0, true, 32, format); return true;
    case ElementType::U4: FormatInteger(out, 0, Read<uint32_t>(p), false, 32, format); return true;
    case ElementType::I8: FormatInteger(out, Read<int64_t>(p), 0, true, 64, format); return true;
    case ElementType::U8: FormatInteger(out, 0, Read<uint64_t>(p), false, 64, format); return true;
    case ElementType::I: FormatInteger(out, Read<int64_t>(p), 0, true, 64, format); return true;
    case ElementType::R4: FormatFloating(out, Read<float>(p), true, format); return true;
    case ElementType::R8: FormatFloating(out, Read<double>(p), false, format); return true;
    default: return false;
    }
}

int64_t EnumNumber(const ClassInfo* k, const void* p)
{
    // Width and signedness come from the underlying type, so the byte C8 reads as 200 in an
    // unsigned enum and -56 in a signed one, ready to compare with the declared values.
    switch (ValueSizeOf(k->elementClass))
    {
    case 1: return k->elementClass->kind == ElementType::I1 ? Read<int8_t>(p) : Read<uint8_t>(p);
    case 2: return k->elementClass->kind == ElementType::I2 ? Read<int16_t>(p) : Read<uint16_t>(p);
    case 8: return Read<int64_t>(p);
    default: return k->elementClass->kind == ElementType::U4 ? static_cast<int64_t>(Read<uint32_t>(p)) : Read<int32_t>(p);
    }
}

void FormatEnum(U16& out, const ClassInfo* k, const void* p, std::u16string_view format)
{
    const int64_t v = EnumNumber(k, p);
    if (!format.empty() && (format == u"D" || format == u"d"))
    {
        FormatInteger(out, v, 0, true, 64, u"D");
        return;
    }
    if (!format.empty() && (format == u"X" || format == u"x"))
    {
        FormatPrimitive(out, k->elementClass, p, format[0] == u'X' ? u"X8" : u"x8");
        return;
    }
    if (!format.empty() && format != u"G" && format != u"g" && format != u"F" && format != u"f")
        ThrowFormat("Format String can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".");
    for (const objrt::EnumValue& e : k->enumValues)
        if (e.value == v)
        {
            U16 name;
            for (char c : e.name)
                name += static_cast<char16_t>(c);
            out += name;
            return;
        }
    // Flags: a combination of named bits, in declaration order.
    if (v > 0)
    {
        // Each entry whose bits are all still in rest is named and its bits are taken out. With
        // Read = 1 and Write = 2, 3 gives "Read, Write"; 5 leaves 4 over, so the names are dropped
        // and the number is printed. Negative values go straight to the number.
        int64_t rest = v;
        U16 names;
        for (const objrt::EnumValue& e : k->enumValues)
            if (e.value != 0 && (rest & e.value) == e.value)
            {
                if (!names.empty())
                    names += u", ";
                for (char c : e.name)
                    names += static_cast<char16_t>(c);
                rest &= ~e.value;
            }
        if (rest == 0 && !names.empty())
        {
            out += names;
            return;
        }
    }
    FormatInteger(out, v, 0, true, 64, u"");
}

std::mutex& FormattersMutex()
{
    // Allocated once and never freed, so it still exists when static objects are torn down at
    // exit; the map in Formatters is kept the same way. Hold this mutex while touching that map.
    static auto* m = new std::mutex();
    return *m;
}
std::unordered_map<const ClassInfo*, ValueFormatter>& Formatters()
{
    static auto* map = new std::unordered_map<const ClassInfo*, ValueFormatter>();
    return *map;
}

// A value of a value class by the address of its data (a box's payload or the
// caller's own variable).
void FormatValue(U16& out, ClassInfo* k, const void* p, std::u16string_view format);

// Null adds nothing, and a string is added as it stands without regard to format. A box is
// formatted through its payload, other objects by their own ToString, to which the format is not
// passed on.
void FormatObject(U16& out, System::Object* obj, std::u16string_view format)
{
    if (obj == nullptr)
        return;
    ClassInfo* k = obj->klass();
    if (k == String::StaticClass())
    {
        out += static_cast<String*>(obj)->View();
        return;
    }
    if (k->isValueType)
    {
        FormatValue(out, k, static_cast<BoxedObject*>(obj)->Payload(), format);
        return;
    }
    StringRef text = obj->ToString();
    if (text)
        out += text->View();
}

void FormatValue(U16& out, ClassInfo* k, const void* p, std::u16string_view format)
{
    // The tests run from the particular to the general: enum, primitive, the three known structs,
    // a registered formatter, and last the type name. p must point to a live value of class k.
    if (k->isEnum)
    {
        FormatEnum(out, k, p, format);
        return;
    }
    if (k->isPrimitive && FormatPrimitive(out, k, p, format))
        return;
    if (k == ClassOf<System::DateTime>())
    {
        out += Read<System::DateTime>(p).ToString(format)->View();
        return;
    }
    if (k == ClassOf<System::TimeSpan>())
    {
        out += Read<System::TimeSpan>(p).ToString(format)->View();
        return;
    }
    if (k == ClassOf<System::Guid>())
    {
        out += Read<System::Guid>(p).ToString(format)->View();
        return;
    }
    // Other value types: their registered formatter, else the type name
    // (a box's ToString comes back here).
    ValueFormatter f = nullptr;
    {
        // The lock covers just the lookup. The formatter runs after it is released, because it may
        // format nested values and come back here, and std::mutex cannot be locked twice by one
        // thread.
        std::lock_guard<std::mutex> lock(FormattersMutex());
        auto it = Formatters().find(k);
        if (it != Formatters().end())
            f = it->second;
    }
    StringRef text = f ? f(p, format) : String::NewUtf8(k->FullName());
    if (text)
        out += text->View();
}

void FormatArgument(U16& out, const detail::FormatArg& arg, std::u16string_view format)
{
    // A set valueClass marks a value passed by address, which is formatted without making a box;
    // otherwise the argument is an object reference, possibly null.
    if (arg.valueClass != nullptr)
        FormatValue(out, arg.valueClass, arg.value, format);
    else
        FormatObject(out, arg.object, format);
}
}

void SetValueFormatter(ClassInfo* valueClass, ValueFormatter formatter)
{
    // A later call for the same class replaces the earlier formatter, and a null one puts the
    // class back to printing its type name.
    std::lock_guard<std::mutex> lock(FormattersMutex());
    Formatters()[valueClass] = formatter;
}

StringRef ToString(const Ref<System::Object>& value)
{
    if (!value)
        return String::Empty();
    // A string is handed back as the same object, without a copy.
    if (value->klass() == String::StaticClass())
        return Ref<String>::FromRaw(value.Raw());
    U16 out;
    FormatObject(out, value.Raw(), {});
    return Make(out);
}

StringRef ToString(const Ref<System::Object>& value, std::u16string_view format)
{
    U16 out;
    FormatObject(out, value.Raw(), format);
    return Make(out);
}

// ---- composite formatting -------------------------------------------------------------------

namespace
{
// Copies literal text and calls args for each item to write argument number index with its format.
// The parser relies on fail throwing, as the code after each call goes on as if the test had
// passed. {0,-5:X2} with 10 gives index 0, width 5, left and spec "X2", so "0A" and three spaces.
template <class Args> StringRef FormatComposite(std::u16string_view f, const Args& args, int32_t count)
{
    U16 out;
    U16 spec;
    std::size_t i = 0;
    const std::size_t n = f.size();
    auto fail = [] { ThrowFormat(kBadInput); };
    while (i < n)
    {
        char16_t c = f[i];
        if (c == u'}')
        {
            if (i + 1 < n && f[i + 1] == u'}')
            {
                out += u'}';
                i += 2;
                continue;
            }
            fail();
        }
        if (c != u'{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == u'{')
        {
            out += u'{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        ++i;
        if (i >= n || f[i] < u'0' || f[i] > u'9')
            fail();
        int64_t index = 0;
        while (i < n && f[i] >= u'0' && f[i] <= u'9')
        {
            index = index * 10 + (f[i] - u'0');
            // The bound is tested on each digit, which keeps index far from overflow however long
            // the number is; width is held the same way.
            if (index >= 1000000)
                fail();
            ++i;
        }
        while (i < n && f[i] == u' ')
            ++i;
        int64_t width = 0;
        bool left = false;
        if (i < n && f[i] == u',')
        {
            ++i;
            while (i < n && f[i] == u' ')
                ++i;
            if (i < n && f[i] == u'-')
            {
                left = true;
                ++i;
            }
            if (i >= n || f[i] < u'0' || f[i] > u'9')
                fail();
            while (i < n && f[i] >= u'0' && f[i] <= u'9')
            {
                width = width * 10 + (f[i] - u'0');
                if (width >= 1000000)
                    fail();
                ++i;
            }
            while (i < n && f[i] == u' ')
                ++i;
        }
        // spec is shared by all items, so it is emptied even when this one has no format.
        spec.clear();
        if (i < n && f[i] == u':')
        {
            ++i;
            while (true)
            {
                if (i >= n)
                    fail();
                if (f[i] == u'}')
                {
                    // Doubled braces inside a format stand for one brace, so the item ends at the
                    // first '}' that is not paired with another.
                    if (i + 1 < n && f[i + 1] == u'}')
                    {
                        spec += u'}';
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (f[i] == u'{')
                {
                    if (i + 1 < n && f[i + 1] == u'{')
                    {
                        spec += u'{';
                        i += 2;
                        continue;
                    }
                    fail();
                }
                spec += f[i++];
            }
        }
        if (i >= n || f[i] != u'}')
            fail();
        ++i;
        // Checked after the whole item is read, so a malformed item is reported before a bad
        // index.
        if (index >= count)
            ThrowFormat("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        // Without a width the argument goes straight into out. With one it needs its own buffer,
        // as its length decides the padding; text longer than width is kept whole.
        if (width == 0)
        {
            args(out, static_cast<int32_t>(index), spec);
            continue;
        }
        U16 text;
        args(text, static_cast<int32_t>(index), spec);
        const std::size_t pad = static_cast<std::size_t>(width) > text.size() ? static_cast<std::size_t>(width) - text.size() : 0;
        if (!left)
            out.append(pad, u' ');
        out += text;
        if (left)
            out.append(pad, u' ');
    }
    return Make(out);
}
}

StringRef Format(std::u16string_view f, Ref<System::Object>* args, int32_t count)
{
    // args must hold count entries; FormatComposite lets no index at or above count through to the
    // lambda.
    return FormatComposite(
        f, [args](U16& out, int32_t index, std::u16string_view spec) { FormatObject(out, args[index].Raw(), spec); },
        count);
}

StringRef Format(std::u16string_view f, const detail::FormatArg* args, int32_t count)
{
    return FormatComposite(
        f, [args](U16& out, int32_t index, std::u16string_view spec) { FormatArgument(out, args[index], spec); },
        count);
}

StringRef Format(const StringRef& format, const ObjectArray& args)
{
    if (!format)
        ThrowArgumentNull("format");
    if (!args)
        ThrowArgumentNull("args");
    return Format(format->View(), args->Data(), args->Length());
}

// ---- parsing ------------------------------------------------------------------------------------

namespace
{
// White space and NUL characters go from both ends. The view points into the string, so the caller
// has to keep s alive while using it. Null throws here, so the TryParse functions test for it
// first.
std::u16string_view Trimmed(const StringRef& s)
{
    if (!s)
        ThrowArgumentNull("s");
    std::u16string_view v = s->View();
    std::size_t b = 0, e = v.size();
    while (b < e && (text::IsWhiteSpace(v[b]) || v[b] == 0))
        ++b;
    while (e > b && (text::IsWhiteSpace(v[e - 1]) || v[e - 1] == 0))
        --e;
    return v.substr(b, e - b);
}

enum class ParseResult
{
    Ok,
    Format,
    Overflow,
};

// Builds the magnitude unsigned and applies the sign last. out is written only with Ok, which
// TryParseInt64 relies on to keep its zero.
ParseResult ParseSigned(std::u16string_view v, int64_t min, int64_t max, int64_t& out)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
        negative = v[i++] == u'-';
    if (i >= v.size())
        return ParseResult::Format;
    uint64_t acc = 0;
    bool overflow = false;
    for (; i < v.size(); ++i)
    {
        if (v[i] < u'0' || v[i] > u'9')
            return ParseResult::Format;
        // Once acc could wrap it stops growing, but the loop runs on, so a stray letter later
        // still gives Format and not Overflow. A number that gets here is beyond the int64_t range
        // in any case.
        if (acc > (std::numeric_limits<uint64_t>::max() - 9) / 10)
            overflow = true;
        else
            acc = acc * 10 + static_cast<uint64_t>(v[i] - u'0');
    }
    // Negating min itself would overflow for INT64_MIN, so 1 is added before and again after,
    // unsigned. For INT32_MIN this gives 2147483647 + 1 = 2147483648.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
    if (overflow || acc > limit)
        return ParseResult::Overflow;
    out = negative ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
    return ParseResult::Ok;
}

// Checks the grammar itself and builds a plain ASCII text for from_chars, which knows neither
// group commas nor a leading plus and does not depend on the locale. out is written only with Ok.
ParseResult ParseFloating(std::u16string_view v, double& out)
{
    if (v == u"NaN")
    {
        out = std::numeric_limits<double>::quiet_NaN();
        return ParseResult::Ok;
    }
    if (v == u"Infinity" || v == u"+Infinity" || v == u"-Infinity")
    {
        out = v[0] == u'-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return ParseResult::Ok;
    }
    // [sign] digits-with-commas [. digits] [e [sign] digits]
    std::string ascii;
    std::size_t i = 0;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
    {
        if (v[i] == u'-')
            ascii += '-';
        ++i;
    }
    int intDigits = 0, fracDigits = 0;
    // Commas are dropped wherever they stand after the first integer digit, without regard to
    // groups of three: "1,2,3" reads as 123, while ",5" is a format error.
    for (; i < v.size() && ((v[i] >= u'0' && v[i] <= u'9') || v[i] == u','); ++i)
        if (v[i] != u',')
        {
            ascii += static_cast<char>(v[i]);
            ++intDigits;
        }
        else if (intDigits == 0)
            return ParseResult::Format;
    if (i < v.size() && v[i] == u'.')
    {
        ascii += '.';
        for (++i; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i)
        {
            ascii += static_cast<char>(v[i]);
            ++fracDigits;
        }
    }
    // "5." and ".5" both pass; a lone point or sign does not.
    if (intDigits + fracDigits == 0)
        return ParseResult::Format;
    long exponent = 0;
    if (i < v.size() && (v[i] == u'e' || v[i] == u'E'))
    {
        ascii += 'e';
        ++i;
        if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
            ascii += static_cast<char>(v[i++]);
        if (i >= v.size() || v[i] < u'0' || v[i] > u'9')
            return ParseResult::Format;
        for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i)
        {
            ascii += static_cast<char>(v[i]);
            if (exponent < 100000)
                exponent = exponent * 10 + (v[i] - u'0');
        }
    }
    if (i != v.size())
        return ParseResult::Format;
    const char* first = ascii.data();
    // The sign is left out of the conversion and put back at the end, so "-0" gives negative zero.
    if (*first == '-')
        ++first;
    double value = 0;
    std::from_chars_result r = std::from_chars(first, ascii.data() + ascii.size(), value);
    if (r.ec == std::errc::result_out_of_range)
    {
        // Overflow unless the number is tiny (then it reads as zero).
        std::size_t e = ascii.find('e');
        long exp = e == std::string::npos ? 0 : std::strtol(ascii.c_str() + e + 1, nullptr, 10);
        if (intDigits + exp > 0 && !(ascii.find_first_not_of("0.-", 0) == std::string::npos))
            return ParseResult::Overflow;
        value = 0;
    }
    else if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size())
        return ParseResult::Format;
    out = ascii[0] == '-' ? -value : value;
    return ParseResult::Ok;
}

[[noreturn]] void Raise(ParseResult r, const char* typeName)
{
    if (r == ParseResult::Overflow)
    {
        std::string m = std::string("Value was either too large or too small for ") + typeName + ".";
        ThrowOverflow(m.c_str());
    }
    ThrowFormat(kBadInput);
}
}

int32_t ParseInt32(const StringRef& s)
{
    int64_t v = 0;
    ParseResult r = ParseSigned(Trimmed(s), INT32_MIN, INT32_MAX, v);
    if (r != ParseResult::Ok)
        Raise(r, "an Int32");
    return static_cast<int32_t>(v);
}

int64_t ParseInt64(const StringRef& s)
{
    int64_t v = 0;
    ParseResult r = ParseSigned(Trimmed(s), INT64_MIN, INT64_MAX, v);
    if (r != ParseResult::Ok)
        Raise(r, "an Int64");
    return v;
}

uint32_t ParseUInt32(const StringRef& s)
{
    std::u16string_view v = Trimmed(s);
    int64_t out = 0;
    // "-0" is accepted as zero; any other negative number overflows.
    ParseResult r = ParseSigned(v, INT64_MIN, INT64_MAX, out);
    // int64_t holds every uint32_t value, so the narrower range is applied after parsing:
    // 4294967296 parses and is then an overflow.
    if (r == ParseResult::Ok && (out < 0 || out > static_cast<int64_t>(UINT32_MAX)))
        r = ParseResult::Overflow;
    if (r != ParseResult::Ok)
        Raise(r, "a UInt32");
    return static_cast<uint32_t>(out);
}

double ParseDouble(const StringRef& s)
{
    double v = 0;
    ParseResult r = ParseFloating(Trimmed(s), v);
    if (r != ParseResult::Ok)
        Raise(r, "a Double");
    return v;
}

float ParseSingle(const StringRef& s)
{
    double v = 0;
    ParseResult r = ParseFloating(Trimmed(s), v);
    // A finite double that becomes infinite as a float is too large, such as 1e39; the text
    // "Infinity" is infinite from the start and passes.
    if (r == ParseResult::Ok && std::isfinite(v) && std::isinf(static_cast<float>(v)))
        r = ParseResult::Overflow;
    if (r != ParseResult::Ok)
        Raise(r, "a Single");
    return static_cast<float>(v);
}

bool ParseBoolean(const StringRef& s)
{
    bool v = false;
    // Tested here because TryParseBoolean answers null with false, which would turn into a format
    // error.
    if (!s)
        ThrowArgumentNull("value");
    if (!TryParseBoolean(s, v))
        ThrowFormat("String was not recognized as a valid Boolean.");
    return v;
}

bool TryParseInt32(const StringRef& s, int32_t& result)
{
    int64_t v = 0;
    result = 0;
    // The null test has to stand before Trimmed, which throws on null. ParseSigned works on
    // int64_t, so v is narrowed only once the range has been checked; result stays 0 on failure.
    if (!s || ParseSigned(Trimmed(s), INT32_MIN, INT32_MAX, v) != ParseResult::Ok)
        return false;
    result = static_cast<int32_t>(v);
    return true;
}

bool TryParseInt64(const StringRef& s, int64_t& result)
{
    result = 0;
    return s && ParseSigned(Trimmed(s), INT64_MIN, INT64_MAX, result) == ParseResult::Ok;
}

bool TryParseDouble(const StringRef& s, double& result)
{
    result = 0;
    return s && ParseFloating(Trimmed(s), result) == ParseResult::Ok;
}

bool TryParseSingle(const StringRef& s, float& result)
{
    double v = 0;
    result = 0;
    if (!s || ParseFloating(Trimmed(s), v) != ParseResult::Ok)
        return false;
    if (std::isfinite(v) && std::isinf(static_cast<float>(v)))
        return false;
    result = static_cast<float>(v);
    return true;
}

bool TryParseBoolean(const StringRef& s, bool& result)
{
    result = false;
    if (!s)
        return false;
    std::u16string_view v = Trimmed(s);
    // Only the text is lowered, so word has to be given in small letters.
    auto equalsIgnoreCase = [&](std::u16string_view word) {
        if (v.size() != word.size())
            return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (text::ToLower(v[i]) != word[i])
                return false;
        return true;
    };
    if (equalsIgnoreCase(u"true"))
        result = true;
    else if (!equalsIgnoreCase(u"false"))
        return false;
    return true;
}

// Digits only: a sign or a 0x prefix is a format error. The 32 bits are taken as two's complement,
// so FFFFFFFF gives -1.
int32_t ParseHexInt32(const StringRef& s)
{
    std::u16string_view v = Trimmed(s);
    if (v.empty())
        ThrowFormat(kBadInput);
    uint64_t acc = 0;
    for (char16_t c : v)
    {
        int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        if (d < 0)
            ThrowFormat(kBadInput);
        acc = acc * 16 + static_cast<uint64_t>(d);
        // Testing after each digit keeps acc within 36 bits, while leading zeros do no harm:
        // 100000000 overflows at its ninth digit.
        if (acc > UINT32_MAX)
            ThrowOverflow("Value was either too large or too small for an Int32.");
    }
    return static_cast<int32_t>(static_cast<uint32_t>(acc));
}

double Round(double value, int32_t decimals)
{
    if (decimals < 0 || decimals > 15)
        ThrowArgumentOutOfRange("digits");
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    // 0.125 with two decimals scales to 12.5, goes to the even 12 and gives 0.12. A product that
    // overflows to infinity is caught by the next test, which returns value unchanged.
    const double scaled = value * scale;
    if (std::fabs(scaled) >= 4503599627370496.0)   // 2^52: already an integer
        return value;
    return std::nearbyint(scaled) / scale;         // the default rounding mode is to nearest, ties to even
}

int32_t ToInt32(double value)
{
    // Written as a negated range so that NaN, which fails both comparisons, throws too. The bounds
    // follow rounding to even: -2147483648.5 goes to -2147483648, while 2147483647.5 would go to
    // 2147483648.
    if (!(value >= -2147483648.5 && value < 2147483647.5))
        ThrowOverflow("Value was either too large or too small for an Int32.");
    double r = std::nearbyint(value);
    if (r > 2147483647.0 || r < -2147483648.0)
        ThrowOverflow("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(r);
}

int64_t ToInt64(double value)
{
    // -2^63 is in range and 2^63 is the first double that is not. Doubles from 2^52 up are whole
    // numbers, so rounding cannot carry a value over the limit and no second test is needed.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        ThrowOverflow("Value was either too large or too small for an Int64.");
    return static_cast<int64_t>(std::nearbyint(value));
}
}

namespace
{
// The text of a box comes from its payload by way of FormatObject and FormatValue. The latter ends
// with the type name and does not call the box's ToString, which would lead back here for ever.
objrt::Ref<System::String> FormatBox(System::Object* box)
{
    return objrt::fmt::ToString(objrt::Ref<System::Object>(box));
}

// Boxed values print their value (Int32 5 -> "5") once the class library is linked.
struct InstallBoxFormatter
{
    // The constructor of the global object runs during static initialisation, so the hook is set
    // without a call from elsewhere.
    InstallBoxFormatter() { objrt::detail::SetBoxFormatter(&FormatBox); }
} g_InstallBoxFormatter;
}
