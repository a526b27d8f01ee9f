// Base64 (RFC 4648, standard alphabet, with padding) for binary attribute
// values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string VokBase64Encode(const unsigned char* data, size_t size);
// The bytes, or nothing when the text is not canonical base64 (wrong
// alphabet, length not a multiple of four, misplaced padding, or padding
// bits that are not zero). White space is not accepted.
std::optional<std::vector<unsigned char>> VokBase64Decode(std::string_view text);
