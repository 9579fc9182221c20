# Runs the game folder check (CHECK) on small trees made in WORK: a layered tree passes; a game folder
# that includes the shell and two folders that include each other each fail, naming the fault; so do an
# interface folder that includes a floor above its own (a game screen included by a lower one among
# them), the toolkit reaching a game folder other than Session/, an interface folder on no floor, a
# source loose at the interface's root, and a file of the shell outside its rooms.
function(write_tree name)
  file(REMOVE_RECURSE ${WORK}/${name})
  foreach(entry ${ARGN})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 file)
    list(GET parts 1 target)
    file(WRITE ${WORK}/${name}/${file} "#pragma once\n#include \"gamecore/${target}\"\n")
  endforeach()
endfunction()

function(expect_check name expected_result expected_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/${name} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected_result EQUAL 0)
    set(passed FALSE)
    if(result EQUAL 0)
      set(passed TRUE)
    endif()
  else()
    set(passed TRUE)
    if(result EQUAL 0)
      set(passed FALSE)
    endif()
  endif()
  string(FIND "${output}" "${expected_text}" position)
  if(NOT passed OR position EQUAL -1)
    message(FATAL_ERROR "tree '${name}': expected result ${expected_result} and '${expected_text}', got ${result}:\n${output}")
  endif()
endfunction()

write_tree(layered Session/Session.h:Session/Session.h Gameplay/World.h:Session/Session.h
  Gameplay/Unit/Unit.h:Gameplay/World.h App/Startup/Main.cpp:Gameplay/World.h App/Hosts/Shell.h:Session/Session.h)
expect_check(layered 0 "no shell includes, no cycle")

write_tree(shell_include Session/Session.h:Session/Session.h App/Hosts/Shell.h:Session/Session.h
  Gameplay/World/World.cpp:App/Hosts/Shell.h)
expect_check(shell_include 1 "Gameplay/World/World.cpp includes the shell")

write_tree(cycle Session/Session.h:Session/Session.h Gameplay/World.h:Graph/Mesh.h Graph/Mesh.h:Sound/Cue.h
  Sound/Cue.h:Gameplay/World.h ZarnoC/Vm.h:Gameplay/World.h)
expect_check(cycle 1 "cycle: Gameplay -> Graph, Graph -> Sound, Sound -> Gameplay")
write_tree(interface_layered Session/Session.h:Session/Session.h Interface/Items/Item.h:Session/Session.h
  Interface/Controls/Dialog.h:Interface/Items/Item.h Interface/Widgets/Film.h:Video/Decoder.h
  Video/Decoder.h:Session/Session.h Interface/Menu/Menu.h:Interface/Widgets/Film.h
  Interface/Online/Login.h:Interface/Menu/Menu.h Interface/Game/Hud.h:Interface/Hero/Hero.h
  Interface/Game/Hud.cpp:Interface/Online/Login.h Interface/Hero/Hero.h:Interface/Quests/Log.h
  Interface/Quests/Log.h:Interface/Inventory/Bag.h Interface/Inventory/Bag.h:Interface/Widgets/Film.h
  Interface/Trade/Deal.h:Interface/Hero/Hero.h Interface/Online/Invite.cpp:Interface/Trade/Deal.h)
expect_check(interface_layered 0 "the interface's floors in order")

write_tree(game_screen_upward Session/Session.h:Session/Session.h Interface/Game/Hud.h:Session/Session.h
  Interface/Hero/Hero.cpp:Interface/Game/Hud.h)
expect_check(game_screen_upward 1 "Interface/Hero/Hero.cpp includes Interface/Game, a floor above its own")

write_tree(interface_upward Session/Session.h:Session/Session.h Interface/Online/Login.h:Session/Session.h
  Interface/Menu/Menu.cpp:Interface/Online/Login.h)
expect_check(interface_upward 1 "Interface/Menu/Menu.cpp includes Interface/Online, a floor above its own")

write_tree(toolkit_reach Session/Session.h:Session/Session.h Video/Decoder.h:Session/Session.h
  Interface/Controls/Film.h:Video/Decoder.h)
expect_check(toolkit_reach 1 "Interface/Controls/Film.h is in the interface toolkit and includes Video/")

write_tree(interface_unplaced Session/Session.h:Session/Session.h Interface/Extra/Panel.h:Session/Session.h)
expect_check(interface_unplaced 1 "Interface/Extra is on no interface floor")

write_tree(shell_loose Session/Session.h:Session/Session.h App/Startup/Main.cpp:Session/Session.h
  App/Shell.h:Session/Session.h)
expect_check(shell_loose 1 "App/Shell.h lies in no room of the shell")

write_tree(shell_unknown_room Session/Session.h:Session/Session.h App/Extra/Panel.cpp:Session/Session.h)
expect_check(shell_unknown_room 1 "App/Extra/Panel.cpp lies in no room of the shell")
message(STATUS "9 trees checked")


write_tree(interface_loose Session/Session.h:Session/Session.h Interface/Game/Hud.h:Session/Session.h
  Interface/UserInterface.h:Interface/Game/Hud.h)
expect_check(interface_loose 1 "Interface/UserInterface.h lies loose at the interface's root, on no floor")
message(STATUS "9 trees checked")
