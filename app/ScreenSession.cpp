/*
 * Sets the screen driver before creating the person who works through it; a failed load returns
 * early, leaving both unset.
 */
#include "app/ScreenSession.h"

#include "platform/ScreenDriver.h"
#include "platform/ScreenPerson.h"

bool VokOpenScreen(std::string& why) {
  CString error;
  CScreenDriver* driver = AfxLoadScreenDriver(error);
  if (!driver) {
    why = error.ToUtf8();
    return false;
  }
  AfxSetScreenDriver(driver);
  static CScreenPerson* person = new CScreenPerson(driver);  // lives until exit, as the driver does
  AfxSetPerson(person);
  return true;
}
