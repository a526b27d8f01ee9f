#include "hostlibs/VokPicture/PictureTexts.h"

#include "platform/Resources.h"

namespace vokpic {
namespace {
enum : UINT { kChooserTitle = 1 };

const AFX_STRING_RESOURCE kStrings[] = {
    {LANG_ID_ENGLISH_US, kChooserTitle, u"Select Picture File"},
    {LANG_ID_CHINESE_SIMPLIFIED, kChooserTitle, u"选择图片文件"},
    {LANG_ID_CHINESE_TRADITIONAL, kChooserTitle, u"選擇圖片檔案"},
};
const AFX_RESOURCE_TABLE kTable = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0, nullptr, 0, nullptr};

// The library's instance: the address of its own table, registered with the
// platform's resources on first use and forgotten when the library goes.
class CRegistration {
public:
  CRegistration() : m_instance(reinterpret_cast<HINSTANCE>(const_cast<AFX_RESOURCE_TABLE*>(&kTable))) {
    AfxRegisterResourceTable(m_instance, &kTable);
  }
  ~CRegistration() { AfxRegisterResourceTable(m_instance, nullptr); }
  CRegistration(const CRegistration&) = delete;
  CRegistration& operator=(const CRegistration&) = delete;
  HINSTANCE Instance() const { return m_instance; }

private:
  HINSTANCE m_instance;
};

HINSTANCE Instance() {
  static const CRegistration registration;
  return registration.Instance();
}

CString Text(UINT id) {
  CString text;
  AfxLoadString(Instance(), id, text);
  return text;
}
}  // namespace

CString ChooserTitle() { return Text(kChooserTitle); }

}  // namespace vokpic
