#pragma once
// A number read from the whole of a text: std::from_chars, or for floating point where the standard library
// does not read it with from_chars (the web build's libc++), strtod held to from_chars' grammar.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// False unless all of `text` is one number: "12abc", " 12" and "+12" are not.
template <class Number> bool ParseWholeNumber(std::string_view text, Number& number) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && last == end;
}

#if !defined(__cpp_lib_to_chars)
inline bool ParseWholeNumber(std::string_view text, double& number) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '+') return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false; // from_chars reads no hexadecimal here
    const std::string copy(text);
    char* last = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &last);
    if (errno == ERANGE || last != copy.c_str() + copy.size()) return false;
    number = value;
    return true;
}
#endif

} // namespace platform
