; The Windows installer (scripts/windows makes it):
;   makensis -DVERSION=0.1.0 -DSTAGE=folder -DICON=quovana.ico -DOUTFILE=file.exe quovana.nsi
; STAGE holds what the portable zip holds. Installs for every user under
; Program Files, with a Start-menu entry and an entry in the installed
; programs; /S installs and uninstalls silently. The uninstaller removes
; exactly what was installed, and the player's scores and settings
; (%APPDATA%\Quovana) only when asked (never when silent).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quovana"

Name "Quovana"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quovana"
InstallDirRegKey HKLM "Software\Quovana" "InstallDir"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quovana"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Quovana installer"
VIAddVersionKey "CompanyName" "the Quovana team"
VIAddVersionKey "LegalCopyright" "the Quovana team"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quovana.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quovana.lnk" "$INSTDIR\Quovana.exe"
  WriteRegStr HKLM "Software\Quovana" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quovana"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the Quovana team"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quovana.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Named files and folders only: a folder chosen for the install may hold
; other things.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quovana.lnk"
  Delete "$INSTDIR\Quovana.exe"
  Delete "$INSTDIR\LICENSES.txt"
  RMDir /r "$INSTDIR\assets"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Quovana"
  SetShellVarContext current
  IfFileExists "$APPDATA\Quovana\*.*" 0 done
  MessageBox MB_YESNO|MB_DEFBUTTON2 "Remove your Quovana scores, settings and replays as well?" /SD IDNO IDNO done
  RMDir /r "$APPDATA\Quovana"
  done:
SectionEnd
