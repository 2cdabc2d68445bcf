// Input that a person would give, made up for a wx control: a click as it arrives at the control, and a key
// as the toolkit delivers it. The dialog scripts of vhost and the tests' dialog runner both answer dialogs
// with it.
#pragma once

class wxPoint;
class wxWindow;

// A click on the control: a check box or toggle button changes its value and tells its handler, an enabled
// button is pressed (a disabled one takes no click), anything else gets a press and a release of the left
// button in its middle.
void ClickControl(wxWindow* control);

// A press and a release of the left button at a point of the control (client coordinates), as a person's click
// on one part of it (a swatch's colour half) arrives.
void PressAt(wxWindow* control, const wxPoint& at);

// A key typed into target: the dialog sees it first (the hook travels up from the window); only a key it
// lets pass reaches the window as a character and a release.
void SendKey(wxWindow* target, int keyCode);
