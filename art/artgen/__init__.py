"""Drawing code for every picture of the game, as SVG text."""
