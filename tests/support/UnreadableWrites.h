#pragma once

// Fails the running test for each statement it runs that writes in a shape the screens' lists
// cannot read (CommitNotice::ShapeOf): such a write would tell no list that its rows changed. Each
// text fails once per test. Both test mains install it, so every test of every folder is held to it.
void FailOnUnreadableWrites();
