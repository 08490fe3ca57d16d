; The Windows installer: both programs and their documents in Program Files,
; a Start menu entry for tamrel (quinlar is a console program, started from
; a command prompt), and an uninstaller that takes all of it away again.
;
;   makensis -DVERSION=x.y.z -DSOURCE=<folder with the zip's files> -DOUTFILE=<installer> oilweight.nsi
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "oilweight ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\oilweight"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\oilweight"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "oilweight"
  SetOutPath "$INSTDIR"
  File "${SOURCE}\quinlar.exe"
  File "${SOURCE}\tamrel.exe"
  File "${SOURCE}\quinlar.txt"
  File "${SOURCE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\tamrel.lnk" "$INSTDIR\tamrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "oilweight ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\tamrel.lnk"
  Delete "$INSTDIR\quinlar.exe"
  Delete "$INSTDIR\tamrel.exe"
  Delete "$INSTDIR\quinlar.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
