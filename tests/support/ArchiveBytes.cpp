/*
 * Runs a caller's function on an archive over a memory file, to collect written bytes or report
 * why reading failed.
 */
#include "tests/support/ArchiveBytes.h"

#include "platform/Exceptions.h"
#include "platform/File.h"

Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile f;
  CArchive ar(&f, CArchive::store);
  write(ar);
  // Closing flushes what the archive still buffers into f, so the bytes are taken afterwards.
  ar.Close();
  return f.Bytes();
}

int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile f(bytes.data(), bytes.size());
  CArchive ar(&f, CArchive::load);
  try {
    read(ar);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}
