/*
 * Opens an address through a clsExecProg made for this one call and reports a failed start, if the
 * caller gave a function for it.
 */
#include "launcher/modHlpINetSubs.h"

#include "launcher/clsExecProg.h"

namespace corvanta::launcher {

void OpenURL(platform::IShell& shell, const std::string& address,
             const ReportOpenFailure& report) {
  clsExecProg launcher(shell);
  // With no program name, ExecProg hands the address itself to the shell.
  launcher.ProgName("");
  launcher.ProgParas(address);
  launcher.WinMode(SW_SHOWNORMAL_);
  launcher.ExecProg();
  if (launcher.EPError() && report) report(kOpenFailedText, kOpenFailedTitle);
}

}  // namespace corvanta::launcher
