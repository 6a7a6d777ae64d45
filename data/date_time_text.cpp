// Date-time texts of the time services and the logs.
#include "data/date_time_text.h"

#include <cctype>
#include <charconv>

#include "data/text_format.h"

namespace {

using namespace std::chrono;

// ---- Date-time text ------------------------------------------------------------------

class TextCursor {
public:
    // Reads date-time texts with a cursor that moves forward over the text, and writes them back
    // in one fixed form. Parse chooses the form by the separator after the first number, collects
    // the fields through ReadClock and ReadZone, and leaves most range checks and the shift to UTC
    // to Build. The cursor keeps only a view, so the text must outlive it.
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The end reads as '\0', so Take fails there for any ordinary character without a check of its
    // own.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    bool TakeAnyOf(std::string_view set) {
        if (AtEnd() || set.find(text_[pos_]) == std::string_view::npos) return false;
        ++pos_;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Exactly `min` to `max` decimal digits.
    std::optional<int> Digits(int min, int max) {
        std::size_t start = pos_;
        while (!AtEnd() && pos_ - start < static_cast<std::size_t>(max) && std::isdigit(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        // Too few digits put the cursor back, so a caller can treat the number as absent and go
        // on; ReadZone relies on this for its optional minutes.
        if (pos_ - start < static_cast<std::size_t>(min)) {
            pos_ = start;
            return std::nullopt;
        }
        int value = 0;
        // Callers ask for four digits at most, so the value always fits an int.
        std::from_chars(text_.data() + start, text_.data() + pos_, value);
        return value;
    }
    // A fraction of a second after its separator, in microseconds (digits past the sixth are
    // dropped, as they are below the clock's precision).
    std::optional<microseconds> Fraction() {
        std::size_t start = pos_;
        long long micros = 0;
        int used = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            if (used < 6) {
                micros = micros * 10 + (text_[pos_] - '0');
                ++used;
            }
            ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        // Scales a short fraction up to six digits: ".5" leaves micros at 5 with one digit used,
        // and five more steps make it 500000. ".1234567" stops at 123456.
        for (; used < 6; ++used) micros *= 10;
        return microseconds{micros};
    }
    // Only the text is put in upper case, so `word` must be given in capitals; "pm" then matches
    // "PM". The cursor moves only on a full match.
    bool TakeWord(std::string_view word) {
        if (text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i]) return false;
        }
        pos_ += word.size();
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct ClockFields {
    int hour = 0;
    int minute = 0;
    int second = 0;
    microseconds fraction{0};
};

// "hh:mm[:ss[.fff]]"
std::optional<ClockFields> ReadClock(TextCursor& in) {
    // Checks the shape, not the ranges: "25:00" reads here and is refused in Build.
    ClockFields clock;
    auto hour = in.Digits(1, 2);
    if (!hour || !in.Take(':')) return std::nullopt;
    auto minute = in.Digits(2, 2);
    if (!minute) return std::nullopt;
    clock.hour = *hour;
    clock.minute = *minute;
    if (in.Take(':')) {
        auto second = in.Digits(2, 2);
        if (!second) return std::nullopt;
        clock.second = *second;
        if (in.TakeAnyOf(".,")) {
            auto fraction = in.Fraction();
            if (!fraction) return std::nullopt;
            clock.fraction = *fraction;
        }
    }
    return clock;
}

// "Z", or "+hh", "+hhmm", "+hh:mm" (and "-"); nothing when there is no designator. Sets
// `bad` for a designator that does not read.
std::optional<minutes> ReadZone(TextCursor& in, bool& bad) {
    if (in.TakeAnyOf("Zz")) return minutes{0};
    int sign = in.Take('+') ? 1 : in.Take('-') ? -1 : 0;
    // Without a sign nothing has been consumed and `bad` stays unset, so the caller sees a missing
    // zone rather than a broken one.
    if (sign == 0) return std::nullopt;
    auto hours = in.Digits(2, 2);
    if (!hours) {
        bad = true;
        return std::nullopt;
    }
    int mins = 0;
    bool colon = in.Take(':');
    // Minutes may be left out, but not after a colon: "+05" is five hours, "+05:" is bad.
    if (auto m = in.Digits(2, 2)) mins = *m;
    else if (colon) bad = true;
    if (*hours > 14 || mins > 59) bad = true;
    // The sign covers hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210 minutes.
    return minutes{sign * (*hours * 60 + mins)};
}

std::optional<DateTimeText::DateTime> Build(int year, int month, int day, const ClockFields& clock,
                                            minutes offset) {
    if (year < 1 || year > 9999) return std::nullopt;
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses days the calendar lacks, such as 29 February 2023, and months outside 1 to 12.
    if (!date.ok()) return std::nullopt;
    if (clock.hour > 23 || clock.minute > 59 || clock.second > 59) return std::nullopt;
    // The offset is subtracted because local time runs ahead of UTC by it: 01:00 at +01:00 becomes
    // 00:00 UTC.
    return DateTimeText::DateTime{sys_days{date}} + hours{clock.hour} + minutes{clock.minute} +
           seconds{clock.second} + clock.fraction - offset;
}

}  // namespace

DateTimeText::DateTime DateTimeText::WholeSeconds(DateTime value) { return floor<seconds>(value); }

std::string DateTimeText::Format(DateTime value) {
    // floor goes to the earlier second even before 1970, where a plain cast would round towards
    // zero: half a second before the epoch prints as 1969-12-31 23:59:59.
    auto whole = floor<seconds>(value);
    auto day = floor<days>(whole);
    year_month_day date{day};
    hh_mm_ss clock{whole - day};
    return TextFormat::Format("{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}", static_cast<int>(date.year()),
                               static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                               clock.minutes().count(), clock.seconds().count());
}

std::optional<DateTimeText::DateTime> DateTimeText::Parse(std::string_view text) {
    TextCursor in(text);
    in.SkipBlanks();
    // May turn out to be a year or a month, hence one to four digits; the next character decides.
    auto first = in.Digits(1, 4);
    if (!first) return std::nullopt;
    int year = 0, month = 0, day = 0;
    ClockFields clock;
    std::optional<minutes> zone;
    bool badZone = false;

    if (in.Take('-')) {
        // ISO 8601: yyyy-MM-dd[(T| )hh:mm[:ss[.f]]][zone]
        auto m = in.Digits(2, 2);
        if (!m || !in.Take('-')) return std::nullopt;
        auto d = in.Digits(2, 2);
        if (!d) return std::nullopt;
        year = *first;
        month = *m;
        day = *d;
        if (in.TakeAnyOf("Tt ")) {
            auto c = ReadClock(in);
            if (!c) return std::nullopt;
            clock = *c;
            zone = ReadZone(in, badZone);
        }
    } else if (in.Take('/')) {
        // The device's default form: M/d/yyyy[ h:mm[:ss[.f]][ AM|PM]]
        auto d = in.Digits(1, 2);
        if (!d || !in.Take('/')) return std::nullopt;
        auto y = in.Digits(4, 4);
        if (!y) return std::nullopt;
        month = *first;
        day = *d;
        year = *y;
        in.SkipBlanks();
        if (!in.AtEnd()) {
            auto c = ReadClock(in);
            if (!c) return std::nullopt;
            clock = *c;
            in.SkipBlanks();
            bool pm = in.TakeWord("PM");
            if (pm || in.TakeWord("AM")) {
                // Checked before the conversion below, which would turn an hour such as 15 into a
                // valid one.
                if (clock.hour < 1 || clock.hour > 12) return std::nullopt;
                // The remainder turns 12 into 0 first: 12 AM becomes 0, 12 PM becomes 12 and 3 PM
                // becomes 15.
                clock.hour = clock.hour % 12 + (pm ? 12 : 0);
            }
            zone = ReadZone(in, badZone);
        }
    } else {
        return std::nullopt;
    }
    in.SkipBlanks();
    // Leftover text refuses the whole value, so a date followed by anything unknown is not read in
    // part.
    if (badZone || !in.AtEnd()) return std::nullopt;
    return Build(year, month, day, clock, zone.value_or(minutes{0}));
}
