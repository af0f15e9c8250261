#pragma once
// Puts the economy AI's two factories into the table through which the
// player AI's eco-sector holders make the world interface and the
// economy AI of an eco-sector.
void InstallEconomyAI();
