/* The class script of the demo's hero, built into Scripts\Units\Hero.zco: the hero carries out its
   player's orders as every unit of the demo does. */
#include "Unit.c"
