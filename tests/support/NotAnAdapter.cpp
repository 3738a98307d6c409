// A library that loads but is no MQTT adapter: it lacks the entry point.

extern "C" int tavlor_not_an_adapter() { return 0; }
