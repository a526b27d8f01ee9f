// SHA-256 (FIPS 180-4): what tells whether a file's content is the one read
// before, whatever its device, inode or times now are (a copied library, a
// restored backup, a disk mounted under another number). Small and well
// known, and no library the platform links offers a digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CSha256 {
public:
  using Digest = std::array<unsigned char, 32>;
  CSha256();
  // Adds bytes to the message.
  void Update(const void* data, size_t size);
  // The digest of everything added; the object is then spent.
  Digest Finish();
  // The digest of the bytes at once.
  static Digest Of(const void* data, size_t size);
  // The digest of the file open on fd, read from where it stands to its
  // end; FALSE when it could not be read in full.
  static bool OfDescriptor(int fd, Digest& digest);
  // The digest as 64 lower-case hexadecimal digits.
  static std::string Hex(const Digest& digest);

private:
  void Block(const unsigned char* p);
  uint32_t m_h[8];
  unsigned char m_buf[64];
  size_t m_used = 0;
  uint64_t m_bytes = 0;
};
