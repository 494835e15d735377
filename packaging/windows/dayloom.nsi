; The installer of Dayloom for Windows, made by scripts/windows.sh with NSIS's makensis:
;   makensis -DVERSION=1.0 -DSTAGE=<the zip's folder> -DOUTFILE=<setup.exe> dayloom.nsi
; It installs for the user alone, without administrator rights, into
; %LOCALAPPDATA%\Programs\Dayloom, with a Start-menu shortcut and an uninstaller registered
; under the per-user uninstall key. The marker dayloom-installed.txt beside dayloom.exe tells the
; program it is an installed copy, which keeps its files in %LOCALAPPDATA%\Dayloom\data.
; The program is 64-bit, and so is its installer (which a 64-bit Wine alone can run).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS Win10

!define PRODUCT "Dayloom"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dayloom"
!define MARKER "dayloom-installed.txt"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"

Page license
Page directory
Page instfiles
UninstPage components
UninstPage instfiles
LicenseData "${STAGE}\LICENSE.txt"

; A running Dayloom (its windows are titled Dayloom) is asked to be closed before its files are
; replaced or removed; a silent run that finds one ends without touching anything.
!macro WaitForClosedDayloom un
Function ${un}WaitForClosedDayloom
  again:
    FindWindow $0 "" "${PRODUCT}"
    StrCmp $0 0 closed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Dayloom is running. Please end it (File > Exit), then choose Retry." /SD IDCANCEL IDRETRY again
    Abort "Dayloom is running."
  closed:
FunctionEnd
!macroend
!insertmacro WaitForClosedDayloom ""
!insertmacro WaitForClosedDayloom "un."

Function .onInit
  SetShellVarContext current
FunctionEnd

Section "Dayloom"
  SetShellVarContext current
  Call WaitForClosedDayloom
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  FileOpen $0 "$INSTDIR\${MARKER}" w
  FileWrite $0 "This copy of Dayloom was installed: it keeps its files in %LOCALAPPDATA%\Dayloom\data.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\dayloom.exe" "" "$INSTDIR\dayloom.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Dayloom developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\dayloom.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Reads one line of the open file $0 into $1 without its line end.
Function un.ReadLine
  FileRead $0 $1
  StrCpy $2 $1 1 -1
  StrCmp $2 "$\n" 0 +2
  StrCpy $1 $1 -1
  StrCpy $2 $1 1 -1
  StrCmp $2 "$\r" 0 +2
  StrCpy $1 $1 -1
FunctionEnd

Section "un.Dayloom" UnProgram
  SectionIn RO
  Call un.WaitForClosedDayloom
  ; Dayloom.bat in the Startup folder, as "Add to Startup" writes it for this copy: the drive,
  ; "cd\", "cd" and the folder's path after the drive, "dayloom".
  IfFileExists "$SMSTARTUP\Dayloom.bat" 0 startup_done
  FileOpen $0 "$SMSTARTUP\Dayloom.bat" r
  IfErrors startup_done
  Call un.ReadLine
  StrCpy $3 $1
  Call un.ReadLine
  StrCpy $4 $1
  Call un.ReadLine
  StrCpy $5 $1
  Call un.ReadLine
  StrCpy $6 $1
  FileClose $0
  StrCpy $7 $INSTDIR 2
  StrCpy $8 $INSTDIR "" 3
  StrCmp $3 $7 0 startup_done
  StrCmp $4 "cd\" 0 startup_done
  StrCmp $5 "cd $8" 0 startup_done
  StrCmp $6 "dayloom" 0 startup_done
  Delete "$SMSTARTUP\Dayloom.bat"
  startup_done:
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\zoneinfo"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\dayloom.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\${MARKER}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

; Off unless chosen: the notes, schedules and settings of the installed copy.
Section /o "un.Also remove my notes and settings" UnData
  RMDir /r "$LOCALAPPDATA\${PRODUCT}"
SectionEnd
