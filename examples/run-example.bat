@echo off
rem Runs tallix on this example board in a fresh folder: imports the 3.55
rem and the 2.55 activity log, builds every display file, shows the top
rem callers display and writes display\bulletins.html, the web page of every
rem display the configuration names, and display\dashboard.html, the page of
rem the board's history. What run-example.sh does on Linux.
rem
rem   run-example.bat [programs folder] [work folder]
rem
rem The programs folder holds tallix.exe and tallix-view.exe: by default the
rem folder above this one, where the zip puts them. The work folder must not
rem exist yet: by default tallix-example in the current folder.
rem
rem Started by a double click, it waits for a key at its end, or the window
rem would close before anyone read it. Explorer starts it as cmd /c with
rem this file alone (its %cmdcmdline%); from a console, or with arguments
rem (a test), it never waits.
setlocal
set "pause_at_end="
if not "%~1"=="" goto pause_decided
if not defined cmdcmdline goto pause_decided
set "started_by=%cmdcmdline:"=%"
call set "without_me=%%started_by:%~nx0=%%"
if /i not "%without_me%"=="%started_by%" if /i not "%started_by:/c=%"=="%started_by%" set "pause_at_end=1"
:pause_decided
set "here=%~dp0"
set "bin=%~1"
if "%bin%"=="" set "bin=%here%.."
for %%I in ("%bin%") do set "bin=%%~fI"
set "work=%~2"
if "%work%"=="" set "work=tallix-example"
set "status=1"
if not exist "%bin%\tallix.exe" (
  echo run-example.bat: no tallix.exe in %bin%; name the folder of the programs 1>&2
  goto end
)
if exist "%work%" (
  echo run-example.bat: %work% already exists; name a new folder 1>&2
  goto end
)
rem Each step is followed by its own IF ERRORLEVEL: some cmd look-alikes
rem (wine's) run the command after "||" whatever the first one ended with.
mkdir "%work%\data"
if errorlevel 1 goto end
mkdir "%work%\display"
if errorlevel 1 goto end
for %%F in (tallix.cfg bbs255.cfg activity.355 activity.255 data\display.clr) do (
  copy /b "%here%%%F" "%work%\%%F" >nul
  if errorlevel 1 goto end
)

rem tallix keeps its last-line files in the folder it runs in, so every run
rem starts there.
pushd "%work%"
if errorlevel 1 goto end
"%bin%\tallix.exe" tallix.cfg -r
if errorlevel 1 goto failed
"%bin%\tallix.exe" bbs255.cfg -r-255
if errorlevel 1 goto failed
"%bin%\tallix.exe" tallix.cfg -tc -tf -td -a -t -g--t -s--tc -d -c-JOHN_DOE -f-DOOM.ZIP
if errorlevel 1 goto failed
echo display files written in %CD%\display:
dir /b display

rem tallix-view writes UTF-8 text: the console shows it right in code page
rem 65001, and gets its own code page back after.
for /f "tokens=2 delims=:." %%C in ('chcp') do set "codepage=%%C"
chcp 65001 >nul
"%bin%\tallix-view.exe" display\topcall.txt
set "status=%ERRORLEVEL%"
if defined codepage chcp %codepage% >nul 2>&1
if not "%status%"=="0" goto failed_with_status

"%bin%\tallix-view.exe" --html --config tallix.cfg --title "The Example Board" --output display\bulletins.html
if errorlevel 1 goto failed
echo the web page of every display: %CD%\display\bulletins.html
"%bin%\tallix-view.exe" --dashboard --config tallix.cfg --title "The Example Board" --output display\dashboard.html
if errorlevel 1 goto failed
echo the board's history: %CD%\display\dashboard.html
popd
set "status=0"
goto end

:failed
set "status=%ERRORLEVEL%"
:failed_with_status
popd
echo run-example.bat: a program ended with status %status% 1>&2

:end
if defined pause_at_end pause
exit /b %status%
