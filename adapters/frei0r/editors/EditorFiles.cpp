#include "adapters/frei0r/editors/EditorFiles.h"

#include <sstream>

#include "hostkit/HostParams.h"

namespace vokeditors {

namespace {

// How an editor shows a parameter: the row's editor facet (a title, and for
// a number the unit it is shown in, `factor` times the frei0r value, as
// Kdenlive multiplies). The box is a fraction of the frame for frei0r and a
// percentage on screen; it may stick out of the frame.
const vokhostkit::EditorFacet& ShownFor(const vokhostkit::HostParam& param) { return param.editor; }

// Names come from a library's index, which anyone may have written: a
// control character or anything else XML 1.0 cannot hold becomes a space
// (each byte of it), and the file stays one that Kdenlive reads.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (size_t i = 0, length = 1; i < text.size(); i += length) {
    const char c = text[i];
    if (!XmlChar(text, i, length) || c == '\t' || c == '\n' || c == '\r') {
      out.append(length, ' ');
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.append(text, i, length);
    }
  }
  return out;
}

// Kdenlive splits a list's shown names at commas and its values at
// semicolons, so neither may appear inside one.
std::string ListItem(std::string text, char separator) {
  // The separator becomes a space instead of being dropped, so the words on both sides stay apart
  // and the list keeps its number of entries.
  for (char& c : text)
    if (c == separator) c = ' ';
  return text;
}

// A folder as a list shows it: its last name.
std::string FolderTitle(const std::string& folder) {
  const size_t end = folder.find_last_not_of('/');
  if (end == std::string::npos) return folder;
  const size_t slash = folder.rfind('/', end);
  return folder.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

// The classic locale keeps the decimal point a point whatever the process's global locale is; a
// comma would break the numbers in both formats. The stream's default precision gives six
// significant digits: 0.05 is written as 0.05 and 100.0 as 100.
std::string Number(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// Escapes only the quote and the backslash, so titles and help texts should stay on one line.
std::string YamlQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The flag a new effect starts at: the table's when the library has it,
// else the library's first, so that a new effect paints a flag of its list.
std::string FlagDefault(const vokhostkit::HostParam& param, const std::vector<vokhostkit::LibraryFlag>& flags) {
  for (const vokhostkit::LibraryFlag& flag : flags)
    if (flag.id == param.textDefault) return flag.id;
  return flags.empty() ? std::string(param.textDefault) : flags.front().id;
}

void KdenliveParameter(std::ostringstream& out, const vokhostkit::HostParam& param,
                       const std::vector<vokhostkit::LibraryFlag>& flags, const std::string& libraryFolder) {
  using vokhostkit::HostParamType;
  const vokhostkit::EditorFacet& shown = ShownFor(param);
  const std::string name = XmlEscaped(param.name);
  std::string items, titles;
  switch (param.type) {
    case HostParamType::Text:
      // The one text parameter is the flag's identifier: chosen from the
      // library's flags by their English names.
      for (const vokhostkit::LibraryFlag& flag : flags) {
        items += (items.empty() ? "" : ";") + flag.id;
        titles += (titles.empty() ? "" : ",") + ListItem(flag.englishName.empty() ? flag.id : flag.englishName, ',');
      }
      out << "    <parameter type=\"list\" name=\"" << name << "\" default=\"" << XmlEscaped(FlagDefault(param, flags))
          << "\" paramlist=\"" << XmlEscaped(items) << "\">\n"
          << "        <paramlistdisplay>" << XmlEscaped(titles) << "</paramlistdisplay>\n";
      break;
    case HostParamType::Choice:
      for (int i = 0; param.choices[i]; ++i) {
        items += (i ? ";" : "") + std::string(param.choices[i]);
        std::string title = param.choiceFacets[i].title;
        titles += (i ? "," : "") + ListItem(title, ',');
      }
      out << "    <parameter type=\"list\" name=\"" << name << "\" default=\"" << XmlEscaped(param.textDefault)
          << "\" paramlist=\"" << XmlEscaped(items) << "\">\n"
          << "        <paramlistdisplay>" << XmlEscaped(titles) << "</paramlistdisplay>\n";
      break;
    case HostParamType::Bool:
      out << "    <parameter type=\"bool\" name=\"" << name << "\" default=\"" << Number(param.numberDefault)
          << "\">\n";
      break;
    case HostParamType::Number:
      out << "    <parameter type=\"animated\" name=\"" << name << "\" default=\"" << Number(param.numberDefault)
          << "\" min=\"" << Number(shown.min) << "\" max=\"" << Number(shown.max) << "\" factor=\""
          << Number(shown.factor) << "\" decimals=\"" << shown.decimals << "\" suffix=\"" << XmlEscaped(shown.suffix)
          << "\">\n";
      break;
    // Kdenlive's own url parameters have no default: the field starts empty,
    // which is the table's default for both.
    case HostParamType::File:
      out << "    <parameter type=\"url\" name=\"" << name << "\" filter=\""
          << XmlEscaped(vokhostkit::PictureFilePatterns()) << "\">\n";
      break;
    case HostParamType::Folder:
      // The folder of the library the list was made from, as a list of that
      // one folder: Kdenlive keeps a text default only for lists and the
      // like (a "fixed" parameter's default is read as a number, and a
      // saved project would say 0).
      if (!libraryFolder.empty())
        out << "    <parameter type=\"list\" name=\"" << name << "\" default=\"" << XmlEscaped(libraryFolder)
            << "\" paramlist=\"" << XmlEscaped(libraryFolder) << "\">\n"
            << "        <paramlistdisplay>" << XmlEscaped(ListItem(FolderTitle(libraryFolder), ','))
            << "</paramlistdisplay>\n";
      else
        out << "    <parameter type=\"url\" name=\"" << name << "\">\n";
      break;
  }
  out << "        <name>" << XmlEscaped(shown.title) << "</name>\n"
      << "        <comment>" << XmlEscaped(param.help) << "</comment>\n"
      << "    </parameter>\n";
}

// A JavaScript string in single quotes. Control characters and the two
// line separators U+2028 and U+2029, which end a line inside a string for
// older JavaScript engines, are written as escapes.
std::string JsQuoted(const std::string& text) {
  std::string out = "'";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      if (c == '\'' || c == '\\') out += '\\';
      out += char(c);
    }
  }
  return out + "'";
}

}  // namespace

std::string KdenliveEffect(const std::vector<vokhostkit::LibraryFlag>& flags, const std::string& libraryFolder) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n"
      << "<!DOCTYPE kpartgui>\n"
      << "<effect LC_NUMERIC=\"C\" tag=\"frei0r.vokflag\" id=\"frei0r.vokflag\">\n"
      << "    <name>Flag</name>\n"
      << "    <description>Paints a flag of the flag library or a picture file into the video, flat or as a "
         "waving cloth</description>\n"
      << "    <author>VokFlag developers</author>\n";
  // Kdenlive splits a list's values at semicolons: a flag whose identifier
  // holds one could be shown but never chosen, so it is not offered.
  std::vector<vokhostkit::LibraryFlag> listed;
  for (const vokhostkit::LibraryFlag& flag : flags)
    if (flag.id.find(';') == std::string::npos) listed.push_back(flag);
  for (const vokhostkit::HostParam& param : vokhostkit::HostParams()) KdenliveParameter(out, param, listed, libraryFolder);
  out << "</effect>\n";
  return out.str();
}

std::string MltMetadata() {
  using vokhostkit::HostParamType;
  std::ostringstream out;
  out << "schema_version: 0.3\n"
      << "type: filter\n"
      << "identifier: frei0r.vokflag\n"
      << "title: Flag\n"
      << "version: 1\n"
      << "creator: VokFlag developers\n"
      << "language: en\n"
      << "tags:\n  - Video\n"
      << "description: " << YamlQuoted("Paints a flag of the flag library or a picture file into the video, "
                                       "flat or as a waving cloth.")
      << "\n"
      << "parameters:\n";
  for (const vokhostkit::HostParam& param : vokhostkit::HostParams()) {
    const vokhostkit::EditorFacet& shown = ShownFor(param);
    out << "  - identifier: " << param.name << "\n"
        << "    title: " << YamlQuoted(shown.title) << "\n"
        << "    description: " << YamlQuoted(param.help) << "\n"
        << "    mutable: yes\n";
    switch (param.type) {
      case HostParamType::Bool:
        out << "    type: boolean\n    default: " << (param.numberDefault != 0 ? 1 : 0) << "\n    widget: checkbox\n";
        break;
      case HostParamType::Number:
        out << "    type: float\n    default: " << Number(param.numberDefault) << "\n"
            << "    minimum: " << Number(shown.min / shown.factor) << "\n"
            << "    maximum: " << Number(shown.max / shown.factor) << "\n"
            << "    animation: yes\n";
        break;
      case HostParamType::Choice:
        out << "    type: string\n    default: " << YamlQuoted(param.textDefault) << "\n    values:\n";
        for (int i = 0; param.choices[i]; ++i) out << "      - " << param.choices[i] << "\n";
        out << "    widget: combo\n";
        break;
      case HostParamType::Text:
      case HostParamType::File:
      case HostParamType::Folder:
        out << "    type: string\n    default: " << YamlQuoted(param.textDefault) << "\n";
        if (param.type == HostParamType::File) out << "    widget: fileopen\n";
        if (param.type == HostParamType::Folder) out << "    widget: directory\n";
        break;
    }
  }
  return out.str();
}

std::string ShotcutParameters(const std::vector<vokhostkit::LibraryFlag>& flags, const std::string& libraryFolder) {
  using vokhostkit::HostParamType;
  std::string defaults, ranges;
  for (const vokhostkit::HostParam& param : vokhostkit::HostParams()) {
    std::string value;
    switch (param.type) {
      case HostParamType::Bool:
      case HostParamType::Number: value = Number(param.numberDefault); break;
      case HostParamType::Text: value = JsQuoted(FlagDefault(param, flags)); break;
      case HostParamType::Folder: value = JsQuoted(libraryFolder.empty() ? param.textDefault : libraryFolder); break;
      default: value = JsQuoted(param.textDefault); break;
    }
    defaults += (defaults.empty() ? "" : ", ") + JsQuoted(param.name) + ": " + value;
    if (param.type == HostParamType::Number)
      ranges += (ranges.empty() ? "" : ", ") + JsQuoted(param.name) + ": {min: " +
                Number(param.editor.min / param.editor.factor) + ", max: " +
                Number(param.editor.max / param.editor.factor) + "}";
  }
  return ".pragma library\n// Made from the host parameter table: each parameter's default,\n"
         "// and the range an editor offers for each number.\nvar defaults = {" +
         defaults + "};\nvar ranges = {" + ranges + "};\n";
}

std::string ShotcutFlagList(const std::vector<vokhostkit::LibraryFlag>& flags) {
  std::string ids, names;
  for (const vokhostkit::LibraryFlag& flag : flags) {
    ids += (ids.empty() ? "" : ", ") + JsQuoted(flag.id);
    names += (names.empty() ? "" : ", ") + JsQuoted(flag.englishName.empty() ? flag.id : flag.englishName);
  }
  return ".pragma library\n// Made from the flag library's index.\nvar ids = [" + ids + "];\nvar names = [" + names +
         "];\n";
}

std::string ShotcutUserMetadata(const std::string& libraryName) {
  return "import QtQuick 2.0\nimport org.shotcut.qml 1.0\n\n"
         "// Made by vokflag editors install for one flag library: a filter of its\n"
         "// own beside the installed one, painting from that library.\n"
         "Metadata {\n"
         "    type: Metadata.Filter\n"
         "    objectName: 'vokflagLibrary'\n"
         "    name: qsTr('Flag') + " +
         JsQuoted(" (" + libraryName + ")") +
         "\n"
         "    keywords: qsTr('flag banner country wave picture overlay', 'search keywords for the Flag video filter') + "
         "' flag ' + " +
         JsQuoted(libraryName) +
         "\n"
         "    mlt_service: 'frei0r.vokflag'\n"
         "    qml: 'ui.qml'\n"
         "    vui: 'vui.qml'\n"
         "}\n";
}

bool XmlChar(const std::string& text, size_t i, size_t& length) {
  length = 1;
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
  // The bytes after the first, and the range the second must lie in so
  // that the form is not overlong, not a surrogate and not past U+10FFFF.
  size_t extra = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) extra = 1;
  else if (c >= 0xE0 && c <= 0xEF) extra = 2, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) extra = 3, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
  else return false;
  if (i + extra >= text.size()) return false;
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char b = static_cast<unsigned char>(text[i + k]);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return false;
  }
  length = extra + 1;
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  return !(c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF && static_cast<unsigned char>(text[i + 2]) >= 0xBE);
}

}  // namespace vokeditors
