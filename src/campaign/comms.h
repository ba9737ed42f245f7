// comms.h: the message list and the conversations of the base screen's comms panel.
#pragma once
#include <SDL.h>
#include <cstdio>
#include "core/datafile.h"
#include "core/text.h"

constexpr int COMMS_PANEL_WIDTH = 450;
constexpr int COMMS_PANEL_HEIGHT = 400;
constexpr int COMMS_TEXT_X = 80;        // subjects, messages and the paragraphs of a conversation
constexpr int COMMS_INCOMPLETE_X = 350; // the mark on a subject's line
constexpr const char* COMMS_INCOMPLETE = "INCOMPLETE";
constexpr int COMMS_RETURN_BUTTON_TOP = COMMS_PANEL_HEIGHT - 28; // text stays above it

// The page the comms panel shows: the list of messages, or the conversation of one.
enum CommsPage : int8_t {
    PAGE_LIST = 0,
    PAGE_CONVERSATION = 1,
};
extern int8_t commsPage;

void drawCommsList(SDL_Surface* panel);   // list and header; commsPage = 0
void drawCommsHeader(SDL_Surface* panel); // nothing while a conversation is open
void openConversation(SDL_Surface* panel, int row);
void handleCommsClick(SDL_Surface* panel); // once per frame while the panel shows

// A conversation file laid out as the panel shows it (the title, then the faces and paragraphs),
// drawn on the panel when one is given; visit.paragraph, when set, sees where each paragraph went.
struct ConversationLayout {
    TextExtent title, text;
};
struct ParagraphVisit {
    void (*paragraph)(const char* text, const TextExtent& extent, void* context) = nullptr;
    void* context = nullptr;
};
ConversationLayout layOutConversation(FILE* in, SDL_Surface* panel, const ParagraphVisit& visit);
void resetCommsState(); // as a freshly loaded program has it

extern const DataSchema CONVERSATION_FILE; // data/brief%d.txt
