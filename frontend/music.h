// The music that follows the screens: the states and the menu's volume
// items hand the music player its frame here.
#pragma once

// Once per drawn frame: starts, changes and fades the music; nothing while
// the intro holds it.
void UpdateMusic();
