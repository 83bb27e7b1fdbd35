/*
 * Formats epoch seconds as a UTC date by integer arithmetic alone. FormatUtcDate first refuses
 * times outside its range, which keeps the year within four digits, then splits the rest into a
 * day for FromDays and a second of that day.
 */
#include "host/shared/utc_date.h"

#include <stdio.h>

namespace jwtgen_host {
namespace {

// Seconds from 1970 to 0000-01-01 and to 10000-01-01.
constexpr int64_t kFirst = -62167219200LL;
constexpr int64_t kPastLast = 253402300800LL;

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day counted from 1970-01-01, by eras of
// 400 years (146097 days).
CivilDate FromDays(int64_t days)
{
    // Moves day 0 to 0000-03-01. With years starting in March, a leap day falls at the end of its
    // year and shifts no other month.
    days += 719468;
    // Rounds down for days before that start, as January and February of year 0 are; plain
    // division would round toward zero.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months from March follow a pattern of 153 days in five months. Day 306 gives shifted 10, so
    // month 1 and day 1: the first of January, which belongs to the next calendar year.
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<unsigned>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    date.month = static_cast<unsigned>(shifted < 10 ? shifted + 3 : shifted - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

} // namespace

std::string FormatUtcDate(int64_t seconds)
{
    if (seconds < kFirst || seconds >= kPastLast)
        return std::string();
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need the day moved back: -1 becomes day
    // -1, second 86399, or 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const CivilDate date = FromDays(days);
    char text[32];
    snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year), date.month,
        date.day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return text;
}

} // namespace jwtgen_host
