/*
 * Parses JSON text and reads typed values out of it, collecting problems in a Faults list instead
 * of stopping at the first. A BasicReader wraps one value and knows its parent, so a message can
 * name the full path to the value at fault. The Read methods check type and range, report a
 * mismatch and return false. Raw notes the member names asked for, and CheckUnknown later compares
 * them with what the object really holds, so it belongs after the last member has been read.
 */
#include "engine/platform/JsonReader.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine::json {

namespace {

// Words for the "not ..." half of a message. Apart from true and false it names the kind and
// leaves out the value, which could be long.
template <class J> std::string Describe(const J& v) {
    switch (v.type()) {
    case J::value_t::null:
        return "null";
    case J::value_t::boolean:
        return v.template get<bool>() ? "true" : "false";
    case J::value_t::string:
        return "a text";
    case J::value_t::array:
        return "an array";
    case J::value_t::object:
        return "an object";
    case J::value_t::number_float:
        return "a fraction";
    // Signed and unsigned integers both end up here.
    default:
        return "a number";
    }
}

// Edit distance, for suggesting the member a misspelt name was meant to be.
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit table is enough: before pass i, row[j] is the cost of turning the first
    // i - 1 characters of a into the first j of b. Case is ignored, so "Size" and "size" are 0
    // apart, while "hieght" and "height" are 2 apart because a swap counts as two changes.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            const std::size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

} // namespace

std::string Fault::Text() const {
    // A fault at the root, or one in the text itself, has no path to put in front.
    return path.empty() ? message : path + ": " + message;
}

void Faults::Error(std::string path, std::string message) {
    list_.push_back({Fault::Kind::Error, std::move(path), std::move(message)});
}

void Faults::Warn(std::string path, std::string message) {
    list_.push_back({Fault::Kind::Warning, std::move(path), std::move(message)});
}

std::size_t Faults::ErrorCount() const {
    return static_cast<std::size_t>(
        std::count_if(list_.begin(), list_.end(), [](const Fault& f) { return f.IsError(); }));
}

// Warnings are left out, so the result is empty when there are no errors.
std::string Faults::ErrorSummary() const {
    std::string s;
    for (const Fault& f : list_)
        if (f.IsError()) s.append(s.empty() ? "" : "; ").append(f.Text());
    return s;
}

void Faults::Log(std::string_view source) const {
    for (const Fault& f : list_) {
        if (f.IsError())
            log::Error(source, ": ", f.Text());
        else
            log::Warn(source, ": ", f.Text());
    }
}

template <class J> void BasicReader<J>::AppendPath(std::string& out) const {
    if (!parent_) return;
    // The parents write their part first, which gives an order such as "items[2].name". The root
    // has no parent and adds nothing. The chain is followed through pointers, so parent readers
    // must still exist when a path is asked for.
    parent_->AppendPath(out);
    if (isIndex_) {
        out.push_back('[');
        out.append(std::to_string(index_));
        out.push_back(']');
    } else {
        if (!out.empty()) out.push_back('.');
        out.append(key_);
    }
}

template <class J> std::string BasicReader<J>::Path() const {
    std::string s;
    AppendPath(s);
    return s;
}

template <class J> std::string BasicReader<J>::PathOf(std::string_view member) const {
    std::string s = Path();
    if (!s.empty()) s.push_back('.');
    s.append(member);
    return s;
}

template <class J> const J* BasicReader<J>::Find(std::string_view name) const {
    // Null stands both for a value that is not an object and for a missing member. A member whose
    // value is JSON null is still found.
    if (!value_->is_object()) return nullptr;
    auto it = value_->find(name);
    return it == value_->end() ? nullptr : &*it;
}

template <class J> bool BasicReader<J>::Has(std::string_view name) const {
    // Does not mark the name as seen, so a member tested with Has alone is still reported by
    // CheckUnknown.
    return Find(name) != nullptr;
}

template <class J> const J* BasicReader<J>::Raw(std::string_view name) {
    // Noted even when the member is absent: it is a known name either way, and a possible
    // suggestion for a misspelt one.
    seen_.push_back(name);
    return Find(name);
}

template <class J> void BasicReader<J>::Error(std::string_view message) const {
    faults_->Error(Path(), std::string(message));
}
template <class J> void BasicReader<J>::ErrorAt(std::string_view member, std::string_view message) const {
    faults_->Error(PathOf(member), std::string(message));
}
template <class J> void BasicReader<J>::Warn(std::string_view message) const {
    faults_->Warn(Path(), std::string(message));
}
template <class J> void BasicReader<J>::WarnAt(std::string_view member, std::string_view message) const {
    faults_->Warn(PathOf(member), std::string(message));
}

template <class J> bool BasicReader<J>::Expected(std::string_view what) const {
    Error("expected " + std::string(what) + ", not " + Describe(*value_));
    // The constant false lets a Read method report and fail in one return statement.
    return false;
}

template <class J> void BasicReader<J>::CheckUnknown() {
    if (!value_->is_object()) return;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) continue;
        std::string message = "unknown member";
        std::string_view best;
        std::size_t bestDistance = 3; // suggest only near misses
        for (std::string_view known : seen_) {
            const std::size_t d = Distance(key, known);
            // The second limit keeps short names from matching by accident. A two-letter key needs
            // a distance below 2, since at 2 every other two-letter name would fit. On a tie the
            // name noted first is kept.
            if (d < bestDistance && d < std::max<std::size_t>(key.size(), 2)) {
                bestDistance = d;
                best = known;
            }
        }
        if (!best.empty()) message += " (did you mean \"" + std::string(best) + "\"?)";
        if (faults_->UnknownMembers() == Faults::Unknown::Refuse)
            faults_->Error(PathOf(key), std::move(message));
        else
            faults_->Warn(PathOf(key), std::move(message));
    }
}

template <class J> bool BasicReader<J>::ReadBool(bool& out) {
    if (!value_->is_boolean()) return Expected("true or false");
    out = value_->template get<bool>();
    return true;
}

template <class J> bool BasicReader<J>::ReadInteger(std::int64_t& out, std::int64_t lo, std::int64_t hi) {
    if (value_->is_number_unsigned()) {
        const auto u = value_->template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) {
            Error("must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", not " +
                  std::to_string(u));
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    // A number written with a fraction or exponent is stored as floating point, so 3.0 is refused
    // here although its value is whole.
    if (!value_->is_number_integer()) return Expected("a whole number");
    const auto v = value_->template get<std::int64_t>();
    if (v < lo || v > hi) {
        Error("must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", not " +
              std::to_string(v));
        return false;
    }
    out = v;
    return true;
}

template <class J> bool BasicReader<J>::ReadUnsigned(std::uint64_t& out, std::uint64_t hi) {
    // is_number_integer holds for both integer kinds, so the second test singles out the signed
    // one, which the parser uses for numbers with a minus sign. They get a clearer message than a
    // type mismatch.
    if (value_->is_number_integer() && !value_->is_number_unsigned()) {
        Error("must be at least 0, not " + std::to_string(value_->template get<std::int64_t>()));
        return false;
    }
    // An integer too large for 64 bits is parsed as floating point and is therefore refused here
    // as "a fraction".
    if (!value_->is_number_unsigned()) return Expected("a whole number");
    const auto u = value_->template get<std::uint64_t>();
    if (u > hi) {
        Error("must be at most " + std::to_string(hi) + ", not " + std::to_string(u));
        return false;
    }
    out = u;
    return true;
}

template <class J> bool BasicReader<J>::ReadNumber(double& out, double maxMagnitude) {
    // Integers pass as well; get<double> converts them.
    if (!value_->is_number()) return Expected("a number");
    const double d = value_->template get<double>();
    // NaN compares false with the limit, so isfinite has to catch it.
    if (!std::isfinite(d) || std::abs(d) > maxMagnitude) {
        Error("is too large");
        return false;
    }
    out = d;
    return true;
}

template <class J> bool BasicReader<J>::ReadString(std::string& out) {
    if (!value_->is_string()) return Expected("a text");
    out = value_->template get<std::string>();
    return true;
}

template <class J> bool BasicReader<J>::ReadFloats(float* out, std::size_t n) {
    // The length must match exactly: two or four numbers are refused where three are wanted.
    bool ok = value_->is_array() && value_->size() == n;
    for (std::size_t i = 0; ok && i < n; ++i) {
        const J& e = (*value_)[i];
        // The range is checked as double before narrowing: 1e39 is a finite double but lies beyond
        // the largest float.
        ok = e.is_number() && std::isfinite(e.template get<double>()) &&
             std::abs(e.template get<double>()) <= double(std::numeric_limits<float>::max());
        // Stored as the loop goes, so a bad element leaves the earlier ones already overwritten.
        // After [1, 2, "x"] with n = 3, out[0] and out[1] hold 1 and 2.
        if (ok) out[i] = static_cast<float>(e.template get<double>());
    }
    if (!ok) Error("expected " + std::to_string(n) + " numbers");
    return ok;
}

namespace {

template <class J> std::optional<J> ParseAs(std::string_view text, Faults& faults) {
    try {
        return J::parse(text.begin(), text.end());
    } catch (const typename J::parse_error& e) {
        // nlohmann counts bytes; people count lines.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        faults.Error("",
                     "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column));
        return std::nullopt;
    }
}

} // namespace

std::optional<Json> Parse(std::string_view text, Faults& faults) {
    return ParseAs<Json>(text, faults);
}

std::optional<OrderedJson> ParseOrdered(std::string_view text, Faults& faults) {
    return ParseAs<OrderedJson>(text, faults);
}

// The member templates are defined in this source file, so the two supported value types are
// instantiated here for other sources to link against.
template class BasicReader<Json>;
template class BasicReader<OrderedJson>;

} // namespace engine::json
