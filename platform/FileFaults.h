// A switch that makes disk writes fail on purpose, so that tests reach the
// paths taken when a disk fills up or goes away. Nothing in the product sets
// it.
#pragma once

namespace afxtest {

// The next `count` writes to OS files (CFile::Write and CFile::Flush) after
// `skip` successful ones fail as a full disk would (CFileException diskFull).
void FailFileWrite(int count = 1, int skip = 0);
void ResetFileFaults();

}  // namespace afxtest

// Used by CFile: true when this write is to fail.
bool AfxTestShouldFailFileWrite();
