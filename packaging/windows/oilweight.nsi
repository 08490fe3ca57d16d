; The Windows installer: both programs and their documents in Program Files,
; a Start menu entry for tamrel (quinlar is a console program, started from
; a command prompt), and an uninstaller that takes all of it away again. It
; carries the 64-bit and the 32-bit programs and installs those that fit the
; system: the x64 ones on 64-bit Windows, the i686 ones on 32-bit Windows.
;
;   makensis -DVERSION=x.y.z -DSOURCE64=<folder with the win64 zip's files>
;     -DSOURCE32=<folder with the win32 zip's files> -DICON=<the programs' .ico>
;     -DOUTFILE=<installer> oilweight.nsi
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; The installed files get the time they are installed, not their build
; time: two builds of one commit give the same installer.
SetDateSave off

!include LogicLib.nsh
!include x64.nsh

Name "oilweight ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\oilweight"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The installer is a 32-bit program: on 64-bit Windows it asks for the
; 64-bit Program Files and registry, where the programs it installs belong.
; A folder given with /D= is kept.
Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\oilweight"
    ${EndIf}
  ${ElseIf} $INSTDIR == ""
    StrCpy $INSTDIR "$PROGRAMFILES\oilweight"
  ${EndIf}
FunctionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "oilweight"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "${SOURCE64}\quinlar.exe"
    File "${SOURCE64}\tamrel.exe"
  ${Else}
    File "${SOURCE32}\quinlar.exe"
    File "${SOURCE32}\tamrel.exe"
  ${EndIf}
  File "${SOURCE64}\quinlar.txt"
  File "${SOURCE64}\tamrel.txt"
  File "${SOURCE64}\README.txt"
  File "${SOURCE64}\LICENSE.txt"
  File "${SOURCE64}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\tamrel.lnk" "$INSTDIR\tamrel.exe" "" "$INSTDIR\tamrel.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "oilweight ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tamrel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\tamrel.lnk"
  Delete "$INSTDIR\quinlar.exe"
  Delete "$INSTDIR\tamrel.exe"
  Delete "$INSTDIR\quinlar.txt"
  Delete "$INSTDIR\tamrel.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
