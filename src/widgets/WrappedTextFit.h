#pragma once

class QWidget;

// A window whose layout holds word-wrapped text needs more height as it gets narrower (a larger
// font, a narrower screen). Top-level layouts size a window by its width-free minimum, which cuts
// such text off at the bottom; this keeps the window's minimum height at what its layout needs for
// the window's current width. The filter lives as long as the window.
void KeepWrappedTextWhole(QWidget* window);
