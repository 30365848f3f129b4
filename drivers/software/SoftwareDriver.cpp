// Placeholder until the software driver lands in this session.
