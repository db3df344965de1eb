package kr.emberkeep.map.web;

/** A viewport answer: its JSON text and its entity tag, double quotes included. */
public record ApiPayload(String json, String etag) {}
