// comms.h: the message list and the conversations of the base screen's comms panel.
#pragma once
#include <SDL.h>

void drawCommsList(SDL_Surface* panel);   // list and header; commsPage = 0
void drawCommsHeader(SDL_Surface* panel); // nothing while a conversation is open
void openConversation(SDL_Surface* panel, int row);
void handleCommsClick(SDL_Surface* panel); // once per frame while the panel shows
