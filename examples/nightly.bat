@echo off
rem The BBS's nightly event: imports the day's calls from the activity log,
rem builds this month's bulletins and writes the web page of them and the
rem page of the board's history. Start it
rem from the BBS's nightly event, or from the Windows Task Scheduler, once
rem the BBS has closed the day's log.
rem
rem Set the folders, files and name below for your board (or set them in
rem the event before it calls this file):
rem   BBS      the board's folder: tallix.cfg is there, and tallix keeps its
rem            last-line file (lastline.355) there, so tallix must run there;
rem            started from another folder it would import the whole log
rem            again.
rem   TALLIX   the folder of tallix.exe and tallix-view.exe.
rem   WEBPAGE  the web page of every bulletin; empty for none. The page of
rem            the board's history, dashboard.html, goes beside it; each
rem            links to the other by its name, so keep bulletins.html.
rem   TITLE    the board's name, at the head of both pages.
setlocal
if not defined BBS set "BBS=C:\BBS"
if not defined TALLIX set "TALLIX=C:\TALLIX"
if not defined WEBPAGE set "WEBPAGE=C:\BBS\WWW\bulletins.html"
if not defined TITLE set "TITLE=My BBS"

rem What every step says is added to nightly.log in the board's folder, as
rem nobody watches the screen at night.
cd /d "%BBS%"
if errorlevel 1 exit /b 3
echo %DATE% %TIME% nightly event>> nightly.log

rem The import first (-r), then the month's displays: top callers, files
rem and downloaders, areas, time of day, doors by total time, security
rem levels by total calls, transfer rates.
"%TALLIX%\tallix.exe" -r -tc-M -tf-M -td-M -a-M -t-M -g-M-T -s-M-TC -d-M >> nightly.log 2>&1

rem tallix's exit status, which IF ERRORLEVEL reads (IF ERRORLEVEL n holds
rem for n and every number above it, hence the 1):
rem   0    every job ran.
rem   64   a usage error: the command line above is mistyped. tallix names
rem        the mistake in nightly.log and does not run the jobs it refused.
rem        No run-time error has this number, so a typo is never taken for
rem        a failure of the run, nor the other way round.
rem   2, 3, 5, 100, 101, 106   a run-time error: a file not found, a path
rem        not found, access denied (also: another import or reorganize
rem        holds the database), a read error, a write error or a full disk,
rem        a number in tallix.cfg that is not a whole number. tallix wrote
rem        the file and the reason, then "Runtime error N at ...", in
rem        nightly.log. The database is as it was before the job, or
rem        complete: a crashed import is rolled back by the next one.
if errorlevel 1 goto failed

rem The web pages: tallix-view writes each beside its place under a name of
rem the run's own and then renames it over the page, so that the web server
rem never sends half a page and two runs never write one temporary.
if "%WEBPAGE%"=="" goto done
"%TALLIX%\tallix-view.exe" --html --config tallix.cfg --title "%TITLE%" --output "%WEBPAGE%" 2>> nightly.log
if errorlevel 1 goto failed
for %%P in ("%WEBPAGE%") do set "DASHBOARD=%%~dpPdashboard.html"
"%TALLIX%\tallix-view.exe" --dashboard --config tallix.cfg --title "%TITLE%" --output "%DASHBOARD%" 2>> nightly.log
if errorlevel 1 goto failed

:done
echo %DATE% %TIME% done>> nightly.log
exit /b 0

:failed
set "status=%ERRORLEVEL%"
if "%status%"=="64" (
  echo %DATE% %TIME% usage error: the command line in nightly.bat is mistyped>> nightly.log
) else (
  echo %DATE% %TIME% ended with error %status%: see the lines above>> nightly.log
)
exit /b %status%
