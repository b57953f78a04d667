// Core types are header-only; this unit anchors the rules library until its tables land.
