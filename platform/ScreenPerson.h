// A person at a real screen: dialogs are worked with the mouse and the
// keyboard through the attached screen driver (ScreenDriver.h), message
// boxes and file choosers are the screen's own.
#pragma once

#include "platform/Person.h"

class CScreenDriver;

class CScreenPerson : public CPerson {
public:
  explicit CScreenPerson(CScreenDriver* driver) : m_driver(driver) {}
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override;
  // Runs the screen until the dialog has ended.
  void WorkDialog(CDialog* pDialog) override;
  BOOL ChooseFile(AFX_FILE_REQUEST& request) override;

private:
  CScreenDriver* m_driver;
};
