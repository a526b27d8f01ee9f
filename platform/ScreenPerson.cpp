/*
 * Forwards message boxes, file choosers and modal dialogs to the driver held by pointer.
 */
#include "platform/ScreenPerson.h"

#include "platform/Dialog.h"
#include "platform/ScreenDriver.h"

int CScreenPerson::ShowMessage(const AFX_MESSAGE_REQUEST& request) { return m_driver->ShowMessage(request); }

void CScreenPerson::WorkDialog(CDialog* pDialog) {
  // Captures nothing, so that it converts to the driver's plain function pointer; the dialog
  // travels as the context.
  auto running = [](void* d) { return static_cast<CDialog*>(d)->IsRunning() != FALSE; };
  m_driver->RunModalLoop(pDialog->m_hWnd, running, pDialog);
}

BOOL CScreenPerson::ChooseFile(AFX_FILE_REQUEST& request) { return m_driver->ChooseFile(request); }
