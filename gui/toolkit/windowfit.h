#pragma once

class QScrollArea;
class QWidget;

namespace brisola::toolkit {

// Moves the window's form, with its layout and widgets, into a scroll area
// that fills the window: on a screen smaller than the form the form scrolls
// instead of being cut off. The window keeps its size; its minimum size becomes
// the scroll area's. The widgets keep their object names and stay children of
// the window, one level further down.
QScrollArea *scrollForm(QWidget *window);

// On the window's first show, shrinks it to the available area of its screen
// (the desktop's panels left out, room kept for the title bar) when it would
// not fit, so the bottom of the form is never below the screen's edge; and
// widens it, as far as that area allows, when its scrolling form (see
// scrollForm) needs more than the window's size to show whole.
void fitToScreenOnShow(QWidget *window);

} // namespace brisola::toolkit
