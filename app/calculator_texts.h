// The calculator's fixed texts: what the user reads on screen and in the title bar.
#pragma once

// One notice for the banner and the title; a macro so that both are single literals.
#define CALCULATOR_AUTHOR_NOTICE "(c) 2026 equipe Pourcentage"

// Printed from column 10 inside the frame, whose right edge is column 70: at most 60 bytes.
inline constexpr char banner_text[] = "  Mivorel et autre - " CALCULATOR_AUTHOR_NOTICE " ";
static_assert(sizeof banner_text - 1 <= 60, "the banner must end before the frame's right edge");

// The version is the build's one fact (the project version CMake hands over as
// POURCENTAGE_VERSION), which --version prints too.
#define CALCULATOR_TITLE_START "Mivorel - version " POURCENTAGE_VERSION " - "
inline constexpr char window_title_text[] = CALCULATOR_TITLE_START CALCULATOR_AUTHOR_NOTICE;

inline constexpr char percentage_question[] = "votre pourcentage sans virgule : ";
inline constexpr char amount_question[] = "votre apport :";
inline constexpr char question_mark[] = "? ";
inline constexpr char result_label[] = "vous avez gagner : ";
inline constexpr char currency_text[] = " euros";
inline constexpr char quit_help[] = " Appuyez sur (Q) ou sur la touche (esc) pour quitter";
inline constexpr char again_help[] = " Appuyez sur (R) pour un nouveau calcul";
