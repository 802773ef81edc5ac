#!/usr/bin/env python3
# Writes the help texts and the reminder of the program into data/ (or the folder
# given): short lines for the viewer's proportional font, CR LF line ends.
# Usage: tools/make_help_texts.py [output dir]
import os
import sys
import textwrap

W = 58  # characters a line: the viewer shows about 65 of its font


def render(blocks):
    out = []
    for b in blocks:
        kind = b[0]
        if kind == 'title':
            out.append(b[1]); out.append('')
        elif kind == 'head':
            out.append(b[1]); out.append('')
        elif kind == 'p':
            out += textwrap.wrap(b[1], W); out.append('')
        elif kind == 'item':   # name on its line, text indented
            out.append(b[1])
            out += textwrap.wrap(b[2], W - 4, initial_indent='    ', subsequent_indent='    ')
            out.append('')
        elif kind == 'lines':
            out += b[1]; out.append('')
    while out and out[-1] == '': out.pop()
    return '\r\n'.join(out) + '\r\n'

on_help = [
 ('title', 'HELP ON HELP'),
 ('p', 'The Help menu at the right end of the menu bar opens these texts. Each text opens in a window of its own, which you can move, size, scroll and close while you go on working.'),
 ('item', 'On Help', 'This text.'),
 ('item', 'Getting Started', 'Logging in, the three panels, the telescope and the star fields.'),
 ('item', 'Taking Data', 'The photometer: sky and star readings, counts, the signal-to-noise ratio and magnitudes.'),
 ('item', 'User', 'Notes your instructor may have added for this laboratory. Not every laboratory has them.'),
 ('item', 'About This Exercise', 'The name and the version of the program.'),
 ('head', 'Scrolling a help window'),
 ('p', 'Use the scroll bars at the right and at the bottom. A click on an arrow moves the text a little; a click beside the slider moves it further; the slider can also be dragged, and the text follows when you let go of the mouse button. Make the window larger to see more at once.'),
 ('head', 'More than one window'),
 ('p', 'Every Help command opens a new window, a little below and to the right of the last one, so you can keep "Getting Started" open beside "Taking Data". Close the windows you do not need with the close box of their title bar. The help windows close by themselves when you quit the exercise.'),
 ('head', '"No Help Available"'),
 ('p', 'The text file for that command is missing from the program\'s folder, or your instructor has left its name empty in the start-up options. Ask your instructor.'),
]

start = [
 ('title', 'GETTING STARTED'),
 ('p', 'In this exercise you work a small observatory from one screen: a telescope in a dome, a monitor that shows what the telescope sees, and a photoelectric photometer with U, B and V filters. You measure the brightness and the colours of the stars of a star cluster, as astronomers did before electronic cameras.'),
 ('head', '1. LOGGING IN'),
 ('p', 'Choose Log In... from the menu. Type the names of the students at your table (up to four, first name then last name) and the number of your laboratory table. Press OK and answer Yes to "Have You Finished Logging In?"; answer No to go back and correct the names.'),
 ('p', 'If you press OK without typing anything, the program says "You Didn\'t Enter Anything!": OK goes on without names, Cancel takes you back to the names.'),
 ('p', 'Log In can be used once per run. Afterwards the title picture is shown and Start becomes available in the menu.'),
 ('head', 'For the instructor'),
 ('p', 'Type Instructor as the first name. The program then asks for the instructor password and allows three tries. With the right password the Startup Parameters/Options dialog opens. There you set the file names, the time-zone offset (UT - Local Time, -12 to 12 hours), the base magnitude, the table number, the display switches, the photon statistics model and the password.'),
 ('p', 'The new values are in force at once. Answer Yes to "Save New Values in PHOTOPTS.INI?" to keep them for later runs too. A new password has to be typed a second time to confirm it, and it is kept only once PHOTOPTS.INI is saved.'),
 ('head', '2. STARTING'),
 ('p', 'Choose Start. The screen now shows the TELESCOPE control panel on the left, the monitor (the sky view) in the middle with the date and the local time below it, and the PHOTOMETER panel on the right.'),
 ('p', 'At the start the dome is closed, tracking is off and the telescope points at the centre of the start field, the cluster Praesepe.'),
 ('head', '3. THE TELESCOPE PANEL'),
 ('item', 'Dome', 'Opens or closes the slit of the dome. Opening takes about two seconds, and the monitor shows the slit opening. Press it again to close the dome.'),
 ('item', 'Tracking', 'Switches the telescope drive ON or OFF. With tracking off the sky drifts slowly past the telescope, one hour of right ascension per hour of time, as the Earth turns, and the direction buttons do not work. Switch tracking ON before you point or measure.'),
 ('item', 'Slew Rate', 'The speed of the direction buttons: 1, 2, 4, 8 or 16. Each press moves on to the next rate (4, 8, 16, 1, 2, ...). Use a high rate to cross the field and 1 or 2 to centre a star in the aperture of the photometer.'),
 ('item', 'N, S, E, W', 'Move the telescope north, south, east or west for as long as you hold the button down. The lamp beside the button is lit while the telescope moves. North is at the top of the monitor and east at the left.'),
 ('item', 'Monitor', 'Switches the monitor between the FINDER, a wide view 2.5 degrees across, and the PHOTOMETER view: ten times magnified, 15 arcminutes across, with the aperture of the photometer drawn as a circle in the middle. The lamp beside "On" is lit while the dome is open.'),
 ('item', 'Set Coordinates', 'Moves the telescope to a right ascension (hours, minutes, seconds) and a declination (degrees, arcminutes, arcseconds) that you type. The monitor shows "Telescope is Slewing" while the telescope moves, and the lamp below the button is lit meanwhile.'),
 ('p', 'The panel always shows where the telescope points (Right Ascension and Declination) and what the monitor shows.'),
 ('p', 'The buttons become usable in this order: Dome first; once the dome is open, Tracking; once tracking is on, Slew Rate, N, S, E, W, Monitor and Set Coordinates. The buttons of the photometer work in the photometer view with the dome open and tracking on.'),
 ('head', '4. THE STAR FIELDS'),
 ('p', 'Three open star clusters are on the sky of this exercise. Use Set Coordinates to go from one to another: the telescope loads the field nearest to the position you type.'),
 ('item', 'Praesepe (NGC 2632, the Beehive) in Cancer', 'RA 8h 40m 24s, Dec +19d 40\' 00". The start field.'),
 ('item', 'NGC 752 in Andromeda', 'RA 1h 57m 41s, Dec +37d 47\' 00".'),
 ('item', 'Melotte 20, the Alpha Persei cluster, in Perseus', 'RA 3h 27m 00s, Dec +49d 07\' 00".'),
 ('p', 'Each field is 2.5 degrees across and holds the stars down to about magnitude 10.5. Alpha Persei itself (magnitude 1.8) is the brightest star of the Melotte 20 field, north of its centre.'),
 ('head', '5. QUITTING'),
 ('p', 'Choose Quit. The program reminds you of what to do before you leave and asks whether you really want to quit; Cancel or No takes you back to the exercise. The program does not store your readings: write them down as you go.'),
 ('p', 'See "Taking Data" in the Help menu for the photometer.'),
]

data = [
 ('title', 'TAKING DATA'),
 ('p', 'The photometer counts the photons that come through a small round aperture in the focus of the telescope. It measures the star in the aperture together with the light of the sky around it, so every star measurement needs a measurement of empty sky in the same filter.'),
 ('head', '1. GETTING READY'),
 ('p', 'Open the dome, switch tracking ON and press Monitor to change to the photometer view. The four photometer buttons now work:'),
 ('item', 'Filter', 'The filter of the next reading: V, U, B, V, ... (V is yellow-green light, B blue and U the near ultraviolet).'),
 ('item', 'Seconds', 'The length of one integration: 0.1, 1, 10 or 100 seconds.'),
 ('item', 'Integrations', 'How many integrations one reading makes: 1 to 5.'),
 ('item', 'Take Reading', 'Starts a reading.'),
 ('p', 'While a reading runs the lamp beside Take Reading is lit, the telescope buttons and the other photometer buttons are locked, and the panel shows the Elapsed time of the current integration and how many integrations are Completed. Press Take Reading again to stop the reading early; you are asked first, and a stopped reading gives no result.'),
 ('head', '2. THE SKY READING'),
 ('p', 'Move the telescope with N, S, E and W until no star is in or near the aperture circle, then press Take Reading. When it is finished, the Mean Sky block shows the count rate of the sky, in counts per second, for that filter; until then it says NO SKY!. The value is kept for each filter until you measure the sky in that filter again. Measure the sky in every filter you use, and again now and then, near the stars you measure.'),
 ('head', '3. THE STAR READING'),
 ('p', 'Centre the star in the aperture circle: set the Slew Rate to 1 or 2 and use the direction buttons until the star sits in the middle of the circle. A star within about 20 arcseconds of the centre gives all its light; further out part of its light misses the aperture, and beyond about 40 arcseconds none of it gets in (the reading then counts as a sky reading). Then press Take Reading.'),
 ('head', '4. THE RESULTS'),
 ('item', 'Raw Counts', 'The counts of each integration.'),
 ('item', 'Mean/Sec', 'The mean count rate, in counts per second.'),
 ('item', 'SN Ratio', 'The signal-to-noise ratio of the whole reading. More counts (longer or more integrations) give a larger ratio and a more precise result.'),
 ('item', 'Magnitude', 'The magnitude of the star in the filter, after the sky is subtracted. It is shown only if your instructor switched the magnitudes on. READ SKY! means that the sky has not been measured in this filter yet: do a sky reading first, then measure the star again. NO SIGNAL means that nothing was left once the sky was subtracted: the star is too faint for the integration, or it is not in the aperture.'),
 ('p', 'The magnitude follows from the counts: m = base magnitude - 2.5 log10 (star counts per trial), where the star counts are the counts less the share of the sky. Each factor of 2.512 in the counts is one magnitude.'),
 ('p', 'Below the monitor the program stamps each finished reading with the time of the observation in Universal Time (Obs UT) and as a Julian Date (JD). If your instructor switched them on, the Star ID and Comments lines name the star that was nearest to the aperture, or say "Sky" and "No Star in Aperture" when there was none.'),
 ('head', '5. A COLOUR-MAGNITUDE DIAGRAM'),
 ('p', 'For each star measure V, B and, if you like, U, each with a fresh sky reading in that filter. Work out the colour index B - V (and U - B) and plot V against B - V. The members of a cluster lie along a band, the main sequence of the cluster; field stars in front of it or behind it fall off the band. Compare Praesepe, NGC 752 and the Alpha Persei cluster: their main sequences end at different brightnesses because the clusters have different ages.'),
 ('p', 'Diagram... in the menu draws this plot for you from your own readings of the field you measured last, once a star has a magnitude in B and in V: V against B - V, or, after Switch View, U - B against B - V for the stars you also measured in U. Repeated readings of a star are averaged. The red line is the zero-age main sequence. Move it with the arrow keys or the buttons: Up and Down (m-M - and m-M +) change the distance modulus in steps of 0.05 magnitude, PageUp and PageDown by a whole magnitude, Left and Right (E - and E +) the colour excess E(B-V) in steps of 0.01. Lay it along the lower edge of the cluster\'s main sequence, below the bright stars that have begun to evolve away from it, and read the distance modulus (m-M)0 and the distance in parsecs at the bottom of the window. Save Picture... writes the diagram as a PNG file.'),
 ('p', 'Write every reading down with its filter, seconds, integrations, Mean/Sec, magnitude and Obs UT. The program does not store them.'),
]

reminder = [
 ('lines', ['Before you quit the exercise:']),
 ('lines', ['- Have you written down every reading you need:', '  star, filter, Mean/Sec, magnitude and Obs UT?',
            '- Did you measure the sky in each filter you used?',
            '- Are the names of all students at your table', '  on your sheet?']),
 ('lines', ['The program does not store your readings.']),
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
for name, blocks in [('ZELTHelp.hlp', on_help), ('PhoStart.hlp', start), ('PhoData.hlp', data), ('Reminder.pho', reminder)]:
    open(f'{out}/{name}', 'wb').write(render(blocks).encode('ascii'))
