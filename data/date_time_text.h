// Date-time texts: the forms the public time services and the device answer in, and the one the
// logs write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "docdb/value.h"

class DateTimeText {
public:
    DateTimeText() = delete;

    // A UTC date-time; server time values hold whole seconds.
    using DateTime = docdb::Timestamp::DateTime;

    // ISO 8601 ("2024-03-02T01:00:00.5+01:00", "T" or a blank between date and time,
    // fraction and zone optional) or the device's default form ("3/2/2024 1:00:00 AM"). A zone
    // designator converts the value to UTC; without one the fields are taken as UTC. Nothing
    // when the text is none of these or names no real date.
    static std::optional<DateTime> Parse(std::string_view text);
    // The date-time cut to whole seconds.
    static DateTime WholeSeconds(DateTime value);
    // "2024-03-01 23:59:59" (UTC, whole seconds).
    static std::string Format(DateTime value);
};
